// Remote radio requests as a caller sends them: lines of any text, seven counted
// lines to a request. The radio is driven only on a seventh line, and only with
// commands its band allows: a frequency within the band's bounds in 11 digits, a
// mode the band lists (or none), transmit only on a band that allows it.
#include "FuzzInput.h"

#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "ports/RadioRequest.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "support/FakeClock.h"

#include <QFile>
#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& env = FuzzEnvironment::get();
    static const bool stored = [&] {
        QFile radio(env.folder() + QStringLiteral("/Radio.INI"));
        return radio.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               radio.write(
                   "[RADIO]\r\nPORT=COMM 2\r\n[20M]\r\nLow=14000000\r\nHigh=14350000\r\nRXTX=RX\r\n"
                   "MODE=USB|LSB|\r\n[2M]\r\nLow=144000000\r\nHigh=148000000\r\nRXTX=RXTX\r\nMODE=FM|\r\n") >
                   0;
    }();
    FUZZ_CHECK(stored);

    FuzzInput in(data, size);
    IniControl ini;
    FakeClock clock;
    Settings settings(env.folder(), ini, clock);
    StationState state;
    OptionGroup SndTab{12};
    CheckBox TNC_View;
    ReceiveList receive(SndTab, TNC_View);
    QStringList sent;
    RadioRequest request(settings, state, receive, [&](const QString& command) { sent << command; });
    int answers = 0;
    request.Send_Link_Message = [&](const QString& text) {
        FUZZ_CHECK(text.startsWith(QLatin1String("INFO:")));
        ++answers;
    };

    static const QRegularExpression frequency(QStringLiteral("^FA(\\d{11});$"));
    for (int n = 0; n < 64 && !in.atEnd(); ++n) {
        const int count = state.Radio_Request_Count;
        const qsizetype before = sent.size();
        const int answersBefore = answers;
        request.RAD_Request(QString::fromLatin1(in.field('\n')));
        FUZZ_CHECK(state.Radio_Request_Count >= 0 && state.Radio_Request_Count < 7);
        const QStringList commands = sent.mid(before);
        if (state.Radio_Request_Count != 0 || count != 6) {
            FUZZ_CHECK(commands.isEmpty() && answers == answersBefore);
            continue;
        }
        // A request carried out: at most the three settings and the action.
        FUZZ_CHECK(commands.size() == 1 || commands.size() == 4);
        if (commands.size() == 4) {
            const auto match = frequency.match(commands[0]);
            FUZZ_CHECK(match.hasMatch());
            const qint64 hz = match.captured(1).toLongLong();
            const bool twenty = hz >= 14000000 && hz <= 14350000;
            const bool two = hz >= 144000000 && hz <= 148000000;
            FUZZ_CHECK(twenty || two);
            // A request that never named one of the five modes leaves the radio's mode
            // as it is (an empty command).
            FUZZ_CHECK(commands[1].isEmpty() || (twenty ? (commands[1] == QLatin1String("MD1;") ||
                                                           commands[1] == QLatin1String("MD2;"))
                                                        : commands[1] == QLatin1String("MD4;")));
            FUZZ_CHECK(commands[2] == QLatin1String("RX;") || (two && commands[2] == QLatin1String("TX;")));
            FUZZ_CHECK(commands[3] == QLatin1String("COMMANDS TO TURN ON RADIO"));
            FUZZ_CHECK(answers == answersBefore);
        }
    }
    return 0;
}
