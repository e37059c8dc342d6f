#pragma once

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

// Writes all of bytes to fd, going on after interrupted and partial writes. 0 when all
// went out, else the error of the write that failed (errno keeps it too).
inline int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        left -= n;
    }
    return 0;
}
