/*
 * Turns a body into a single line of text and back, one character at a time, with the backslash as
 * the escape mark. Both directions must know the same five escapes, or a stored body would come
 * back altered.
 */
#include "services/MailBody.h"

QString MailBody::encode(const QString& body)
{
    QString out;
    out.reserve(body.size() + 8);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // Escaping the outermost blank is enough, since it shields the rest of its run: two blanks
        // before x are stored as \s, a blank and x.
        const bool atEnd = i == 0 || i == body.size() - 1;
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (atEnd && c == QLatin1Char(' '))
            out += QLatin1String("\\s");
        else if (atEnd && c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out;
}

QString MailBody::decode(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c != QLatin1Char('\\') || i + 1 == stored.size()) {
            out += c;
            continue;
        }
        const QChar next = stored.at(i + 1);
        if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else {
            // Only the backslash goes out here and i stays on it, so the next round copies the
            // character behind it: \q remains \q.
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}
