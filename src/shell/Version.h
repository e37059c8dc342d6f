#pragma once

#include <QString>

// The program's version record.
namespace Version {
inline constexpr int Major = 5;
inline constexpr int Minor = 0;
inline constexpr int Revision = 84;

// "5.0.84": each number plain, joined by ".".
inline QString text()
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}
} // namespace Version
