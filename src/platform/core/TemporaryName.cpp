/*
 * Builds temporary names and takes them apart again, searching from the right so that a name with
 * dots of its own survives.
 */
#include "platform/core/TemporaryName.h"

#include <QRandomGenerator>

namespace {
// The most base-36 digits of a 64-bit number.
constexpr qsizetype MaxRandomDigits = 13;
} // namespace

QString TemporaryName::make(const QString& name, QLatin1StringView kind)
{
    return QLatin1Char('.') + name + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate64(), 36) + QLatin1Char('.') + kind;
}

std::optional<QString> TemporaryName::of(const QString& entry, QLatin1StringView kind)
{
    const qsizetype tail = 1 + kind.size(); // ".<kind>"
    // The shortest entry is a dot, one name character, a dot, one digit and the tail: 8 characters
    // for the kind "tmp".
    if (entry.size() < 1 + 1 + 1 + 1 + tail || !entry.startsWith(QLatin1Char('.')) ||
        !entry.endsWith(QLatin1Char('.') + kind))
        return std::nullopt;
    // ".a.wav.1z.tmp" leaves "a.wav.1z": the last dot is at 5, two digits follow it, and "a.wav"
    // is returned.
    const QStringView middle = QStringView(entry).sliced(1, entry.size() - 1 - tail);
    const qsizetype dot = middle.lastIndexOf(QLatin1Char('.'));
    const qsizetype digits = middle.size() - dot - 1;
    // dot is -1 when no random part is split off and 0 when the name is empty; both are refused.
    if (dot < 1 || digits < 1 || digits > MaxRandomDigits)
        return std::nullopt;
    for (const QChar c : middle.sliced(dot + 1))
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return std::nullopt;
    return middle.first(dot).toString();
}
