#pragma once

#include <QString>

// The mail body of several lines as one setting value, which can hold no line break
// and loses blanks at either end when read back. Encoded: "\" as "\\", LF as "\n",
// CR as "\r", and a blank or tab at either end as "\s" or "\t". A body of one line
// without "\" and without blanks at its ends is stored as it is.
class MailBody {
public:
    MailBody() = delete;

    static QString encode(const QString& body);
    // The inverse of encode; an unknown escape keeps its two characters.
    static QString decode(const QString& stored);
};
