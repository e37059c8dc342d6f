#pragma once

#include <QString>

// What the store refuses to write because it would break the profile-file layout or
// exceed its bounds. Names are judged as the store writes them, without blanks at
// either end (a key "  [x" is refused for its "[", a key of blanks for being empty).
class ProfileRules {
public:
    ProfileRules() = delete;

    // The reason the write is refused, or the empty text when it may go ahead.
    static QString check(const QString& section, const QString& key, const QString& value);
};
