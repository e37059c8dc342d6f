/*
 * Translates Qt's socket errors into the status codes that the link's signals carry.
 */
#include "platform/tcp/TcpStatus.h"

TcpStatus tcpStatusOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    // Ok is 0 and reads as success, so a caller for whom this close is a failure must replace it,
    // as TcpPort::onConnectError does.
    case QAbstractSocket::RemoteHostClosedError:
        return TcpStatus::Ok;
    case QAbstractSocket::ConnectionRefusedError:
        return TcpStatus::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return TcpStatus::HostNotFound;
    case QAbstractSocket::SocketAccessError:
        return TcpStatus::AccessDenied;
    case QAbstractSocket::SocketResourceError:
        return TcpStatus::OutOfResources;
    case QAbstractSocket::SocketTimeoutError:
        return TcpStatus::TimedOut;
    case QAbstractSocket::NetworkError:
        return TcpStatus::NetworkError;
    case QAbstractSocket::AddressInUseError:
        return TcpStatus::AddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return TcpStatus::AddressNotAvailable;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return TcpStatus::UnsupportedOperation;
    // Errors without a case of their own, such as proxy or TLS ones, come out as 99.
    default:
        return TcpStatus::Failed;
    }
}
