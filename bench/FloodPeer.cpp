/*
 * Plays the far station over one blocking TCP socket: it sends prepared lines, then reads until
 * the last answer line arrives and takes the time between. Received bytes gather in received_,
 * which readUntil searches and cuts, so calls on one connection build on each other. connectTo
 * must succeed before anything is sent or read.
 */
#include "FloodPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// Second of the two answer lines, so finding it means that both have arrived.
const QByteArray FloodPeer::LastAnswer = "INFO:Work In Progress for this function.\n\r";

FloodPeer::~FloodPeer()
{
    close();
}

bool FloodPeer::connectTo(std::uint16_t port)
{
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close();
        return false;
    }
    // Without TCP_NODELAY small writes could be held back to be merged, and the round trips would
    // measure that delay.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

void FloodPeer::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Old bytes must not satisfy a readUntil on the next connection.
    received_.clear();
}

bool FloodPeer::readUntil(const QByteArray& marker)
{
    for (;;) {
        const qsizetype at = received_.indexOf(marker);
        if (at >= 0) {
            // Bytes behind the marker stay for the next call.
            received_.remove(0, at + marker.size());
            return true;
        }
        char chunk[16 * 1024];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        received_.append(chunk, n);
    }
}

bool FloodPeer::writeAll(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        // send may take only part of the bytes, so the loop goes on from there.
        done += n;
    }
    return true;
}

QByteArray FloodPeer::floodBytes(int lines)
{
    QByteArray bytes;
    // A line has 39 fixed bytes plus its number, so 48 is enough up to nine digits; the default
    // 100000 lines need at most 44 each.
    bytes.reserve(qsizetype(lines) * 48);
    for (int i = 0; i < lines; ++i)
        bytes += "chat:flood line " + QByteArray::number(i) + " from the far station\n\r";
    bytes += "DTMF:\n\r";
    return bytes;
}

double FloodPeer::flood(const QByteArray& bytes)
{
    const auto start = Clock::now();
    if (!writeAll(bytes) || !readUntil(LastAnswer))
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<double> FloodPeer::roundTrips(int count)
{
    std::vector<double> times;
    times.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        if (!writeAll("DTMF:\n\r") || !readUntil(LastAnswer))
            break;
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return times;
}
