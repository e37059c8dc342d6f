// The DDE wire format: any received line reads as a request or an answer or is
// refused; every request and answer the station writes reads back as written.
#include "FuzzInput.h"

#include "platform/dde/DdeWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const QByteArray line = in.field('\n');
    const auto request = DdeWire::parseRequest(line);
    const auto answer = DdeWire::parseAnswer(line);
    // A request needs exactly one TAB, an answer only its prefix: "OK", TAB, "a" reads as both,
    // but with a second TAB after it only as an answer.
    FUZZ_CHECK(request.has_value() == (line.count('\t') == 1));
    FUZZ_CHECK(answer.has_value() == (line.startsWith("OK\t") || line.startsWith("ERR\t")));

    const QString topic = QString::fromUtf8(in.field('\t'));
    const QString text = QString::fromUtf8(in.rest());
    // Only fields that fit a frame must survive unchanged; answers below are checked for any text.
    if (DdeWire::fitsFrame(topic) && DdeWire::fitsFrame(text)) {
        const QByteArray sent = DdeWire::request(topic, text);
        FUZZ_CHECK(sent.endsWith('\n') && sent.count('\n') == 1);
        // The parser takes a line without its end, so the newline is chopped off first.
        const auto back = DdeWire::parseRequest(QByteArrayView(sent).chopped(1));
        FUZZ_CHECK(back && back->topic == topic && back->item == text);
    }
    for (const bool ok : {true, false}) {
        const QByteArray sent = DdeWire::answer(ok ? DdeReply::accept(text) : DdeReply::refuse(text));
        FUZZ_CHECK(sent.endsWith('\n') && sent.count('\n') == 1);
        const auto back = DdeWire::parseAnswer(QByteArrayView(sent).chopped(1));
        QString oneLine = text;
        // CR and LF each become one blank, so "a\r\nb" comes back as "a", two blanks, "b"; a TAB
        // in the text stays.
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        FUZZ_CHECK(back && back->ok == ok && back->text == oneLine);
    }
    return 0;
}
