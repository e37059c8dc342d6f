#pragma once

#include <QString>

#include <optional>

// How the station stores numbers as text.
//
// Reading: the number the text begins with, after any leading spaces, tabs, CR or LF
// (0 when the text begins with no number), rounded to the nearest whole number with
// a half going to the even one, as a 16-bit signed integer. The number is plain
// decimal: an optional sign, digits with an optional fraction, an optional exponent
// ("E" or "D", as in "1E3"); "&H10" and other prefixes read as 0. Blanks inside the
// number end it ("1 2" is 1). Examples: "  12abc" 12, "2.5" 2, "3.5" 4, "-1" -1,
// "x" 0. Nothing when the rounded number lies outside -32768..32767.
std::optional<qint16> Stored_Number(const QString& text);

// The number the text begins with, read as Stored_Number reads it but neither rounded
// nor bounded: 0 when there is none, an infinity for one too large for a double.
double Leading_Number(const QString& text);

// Writing: the number with a blank in place of the sign of a non-negative number:
// " 1", " 1550", " 0", "-1".
QString Str_Number(int n);
