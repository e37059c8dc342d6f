/*
 * Turns bytes from a descriptor into line signals on the event loop: each activation does one
 * read, adds to buffer_ and lets takeLines cut it at the LFs.
 */
#include "StdinLines.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

StdinLines::StdinLines(int fd, QObject* parent) : QObject(parent), fd_(fd)
{
    if (::fcntl(fd_, F_GETFD) == -1)
        return; // not open: no input at all
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StdinLines::readAvailable);
}

void StdinLines::readAvailable()
{
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // takeLines leaves no LF behind, so what remains here is one unfinished line.
    if (n <= 0) {
        if (!buffer_.isEmpty() && !dropping_)
            Q_EMIT line(QString::fromUtf8(buffer_));
        buffer_.clear();
        stop();
        return;
    }
    buffer_.append(chunk, n);
    takeLines();
}

void StdinLines::takeLines()
{
    qsizetype end;
    // Cutting at the LF before decoding keeps a UTF-8 character whole when two reads split it.
    while ((end = buffer_.indexOf('\n')) >= 0) {
        const QByteArray text = buffer_.left(end);
        buffer_.remove(0, end + 1);
        if (dropping_)
            dropping_ = false;
        else
            Q_EMIT line(QString::fromUtf8(text).trimmed());
    }
    if (buffer_.size() > MaxLineBytes) {
        if (!dropping_)
            Q_EMIT tooLong();
        // The buffer can be emptied because dropping_ remembers to discard everything up to the
        // next LF.
        dropping_ = true;
        buffer_.clear();
    }
}

void StdinLines::stop()
{
    // At end of input the descriptor stays readable, so an enabled notifier would keep firing.
    if (notifier_)
        notifier_->setEnabled(false);
    Q_EMIT finished();
}
