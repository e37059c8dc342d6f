// The serial data path's line cutting: the input in chunks of any bytes as the port
// hands them on (Latin-1). Lines are cut at CR and hold no CR or LF and no blanks at
// either end; what is not yet a line stays in the buffer without a CR; no character
// but blanks, CRs and LFs goes missing.
#include "FuzzInput.h"

#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "platform/serial/SerialPort.h"
#include "ports/SerialDevice.h"
#include "shell/Blanks.h"
#include "shell/ReceiveList.h"

namespace {
qsizetype solid(const QString& text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
             c != QLatin1Char('\n');
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::get();
    FuzzInput in(data, size);
    OptionGroup SndTab{12};
    CheckBox TNC_View;
    ReceiveList receive(SndTab, TNC_View);
    SerialPort com;
    QStringList lines;
    SerialDevice device(com, QStringLiteral("TNC"), receive, [&](const QString& line) {
        lines << line;
        // A sink may let events run and find the buffer settled.
        FUZZ_CHECK(!device.Buffer.contains(QLatin1Char('\r')));
    });

    qsizetype given = 0;
    while (!in.atEnd()) {
        const QString chunk = QString::fromLatin1(in.field('\x01'));
        given += solid(chunk);
        device.Buffer += chunk;
        device.Cut_Lines();
        FUZZ_CHECK(!device.Buffer.contains(QLatin1Char('\r')));
    }
    qsizetype kept = solid(device.Buffer);
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        FUZZ_CHECK(line == Trim_Blanks(line));
        kept += solid(line);
    }
    FUZZ_CHECK(kept == given);
    return 0;
}
