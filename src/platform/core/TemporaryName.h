#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>

// The name of a temporary file that is to become a file of the same folder:
// ".<name>.<random>.<kind>", the random part a 64-bit number in base 36 (lower case,
// 1 to 13 characters). No case-insensitive look-up of <name> can match it, and a
// start-up clean-up can tell it from other programs' files.
class TemporaryName {
public:
    TemporaryName() = delete;

    // A new name for name with a fresh random part; kind as "tmp" or "part".
    static QString make(const QString& name, QLatin1StringView kind);
    // The <name> that entry is a temporary of, or nothing when entry is no name that
    // make() gives for that kind.
    static std::optional<QString> of(const QString& entry, QLatin1StringView kind);
};
