#pragma once

#include <QAbstractSocket>

// Status codes of the link connection layers, carried as int by their Connected, Disconnected
// and Error signals. 0 means success (a connection up, or closed in order by the peer).
enum class TcpStatus : int {
    Ok = 0,
    ConnectionRefused = 1,
    RemoteHostClosed = 2,
    HostNotFound = 3,
    AccessDenied = 4,
    OutOfResources = 5,
    TimedOut = 6,
    NetworkError = 7,
    AddressInUse = 8,
    AddressNotAvailable = 9,
    UnsupportedOperation = 10,
    TooManyConnections = 11,
    Failed = 99,
};

// The status for a socket error; RemoteHostClosedError counts as an orderly close (Ok).
TcpStatus tcpStatusOf(QAbstractSocket::SocketError error);

constexpr int toInt(TcpStatus status)
{
    return static_cast<int>(status);
}
