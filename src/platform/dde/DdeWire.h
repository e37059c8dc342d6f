#pragma once

#include "platform/dde/DdeReply.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The line format of a DDE conversation over a Unix-domain stream socket. One request per
// connection: the client writes "topic TAB item LF"; the server answers "OK TAB reply LF" or
// "ERR TAB reason LF" and closes. Text is UTF-8.
class DdeWire {
public:
    static constexpr qsizetype MaxRequestBytes = 4096;     // a request line, its LF included
    static constexpr qsizetype MaxAnswerBytes = 64 * 1024; // an answer line, its LF included

    struct Request {
        QString topic;
        QString item;
    };

    DdeWire() = delete;

    // true when the text may stand in a frame field: it holds no TAB, CR or LF.
    static bool fitsFrame(const QString& text);

    // The request line; both fields must fit the frame.
    static QByteArray request(const QString& topic, const QString& item);
    // A received request line without its LF; nullopt when it has no TAB or a second one.
    static std::optional<Request> parseRequest(QByteArrayView line);

    // The answer line. CR and LF in the text become blanks, so the frame always holds.
    static QByteArray answer(const DdeReply& reply);
    // A received answer line without its LF; nullopt when it is neither "OK TAB ..." nor
    // "ERR TAB ...".
    static std::optional<DdeReply> parseAnswer(QByteArrayView line);
};
