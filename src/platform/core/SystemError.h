#pragma once

#include <QString>

#include <cstring>

// "what: <the system's text of error>", the reason of a failed system call.
inline QString systemError(const QString& what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}
