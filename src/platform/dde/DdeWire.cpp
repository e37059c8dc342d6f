/*
 * Turns DDE requests and replies into single lines and back, keeping no state between calls. The
 * builders add the closing LF, and the parsers expect it to be cut off already. Only answer()
 * cleans its text; the fields of a request have to pass fitsFrame() first.
 */
#include "platform/dde/DdeWire.h"

namespace {

constexpr QByteArrayView OkTag("OK\t");
constexpr QByteArrayView ErrTag("ERR\t");

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

bool DdeWire::fitsFrame(const QString& text)
{
    return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

QByteArray DdeWire::request(const QString& topic, const QString& item)
{
    return topic.toUtf8() + '\t' + item.toUtf8() + '\n';
}

std::optional<DdeWire::Request> DdeWire::parseRequest(QByteArrayView line)
{
    const qsizetype tab = line.indexOf('\t');
    // Exactly one TAB is accepted: "a TAB" gives an empty item, while "a TAB b TAB c" is refused.
    if (tab < 0 || line.indexOf('\t', tab + 1) >= 0)
        return std::nullopt;
    return Request{QString::fromUtf8(line.first(tab)), QString::fromUtf8(line.sliced(tab + 1))};
}

QByteArray DdeWire::answer(const DdeReply& reply)
{
    // A TAB in the text stays, as parseAnswer() cuts off only the leading tag.
    return (reply.ok ? OkTag : ErrTag).toByteArray() + oneLine(reply.text).toUtf8() + '\n';
}

std::optional<DdeReply> DdeWire::parseAnswer(QByteArrayView line)
{
    if (line.startsWith(OkTag))
        return DdeReply::accept(QString::fromUtf8(line.sliced(OkTag.size())));
    if (line.startsWith(ErrTag))
        return DdeReply::refuse(QString::fromUtf8(line.sliced(ErrTag.size())));
    return std::nullopt;
}
