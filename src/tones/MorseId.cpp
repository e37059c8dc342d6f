#include "tones/MorseId.h"

#include "platform/core/Clock.h"
#include "platform/core/EventPass.h"
#include "platform/core/TextBox.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StoredNumber.h"
#include "tones/CosDetector.h"

#include <array>
#include <limits>
#include <utility>

namespace {
const QString DtmfFile = QStringLiteral("DTMF.INI");
const QString Section = QStringLiteral("CW Data");
const QString Completed = QStringLiteral("SYS:[Completed CW Id]:");

// The timing keys with the value the defaults step writes and the one a missing key
// reads as ("DA NOTE" reads as the dot's note, not its written default).
struct Timing {
    const char* key;
    int written;
    const char* read;
};
constexpr std::array<Timing, 6> Timings{{
    {"DI NOTE", 100, "100"},
    {"DI LENGTH", 250, "250"},
    {"DA NOTE", 90, "100"},
    {"DA LENGTH", 500, "500"},
    {"BETWEEN CHARACTER LENGTH", 500, "500"},
    {"BETWEEN WORD LENGTH", 1000, "1000"},
}};
// Must follow the order of Timings: Timings[DaLength] is the "DA LENGTH" entry.
enum TimingIndex { DiNote, DiLength, DaNote, DaLength, BetweenCharacter, BetweenWord };

// International Morse code for the letters and digits, in the order written.
constexpr std::array<std::pair<char, const char*>, 36> Codes{{
    {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},     {'F', "..-."},
    {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},  {'K', "-.-"},   {'L', ".-.."},
    {'M', "--"},    {'N', "-."},    {'O', "---"},   {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},
    {'S', "..."},   {'T', "-"},     {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},
    {'Y', "-.--"},  {'Z', "--.."},  {'1', ".----"}, {'2', "..---"}, {'3', "...--"}, {'4', "....-"},
    {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."}, {'0', "-----"},
}};
} // namespace

MorseId::MorseId(Settings& settings, ReceiveList& receive, EventPass& events, const Clock& clock,
                 const CosDetector& cos, const TextBox& cwId)
    : settings_(settings), receive_(receive), events_(events), clock_(clock), cos_(cos), cwId_(cwId)
{
}

void MorseId::Morse_Defaults()
{
    const QString marker = QStringLiteral("UNKNOWN");
    if (Latin1_Upper(settings_.Read_INI(DtmfFile, Section, QLatin1String(Timings[DiNote].key), marker)) !=
        marker)
        return;
    // The whole table in one replace of the file: a program killed or a disk full meanwhile
    // leaves none of it, so the next start writes it again, rather than a table with the
    // dot note and some characters missing for good.
    IniTransaction table = settings_.Transaction(DtmfFile, std::numeric_limits<int>::max());
    for (const Timing& t : Timings)
        settings_.Write_INI(DtmfFile, Section, QLatin1String(t.key), Str_Number(t.written));
    for (const auto& [character, code] : Codes)
        settings_.Write_INI(DtmfFile, Section, QString(QLatin1Char(character)), QLatin1String(code));
    if (!table.commit())
        settings_.Log_Error(table.error(), QStringLiteral("Morse_Defaults"));
}

void MorseId::Do_DTMF_Id()
{
    if (!DTMF_Available())
        return;
    if (cos_.holdsBack())
        return;

    std::array<int, Timings.size()> value{};
    for (std::size_t i = 0; i < Timings.size(); ++i)
        value[i] = Stored_Number(settings_.Read_INI(DtmfFile, Section, QLatin1String(Timings[i].key),
                                                    QLatin1String(Timings[i].read)))
                       .value_or(0);

    // A copy: the box may change while the identification sounds.
    const QString text = cwId_.text();
    QString trace = QStringLiteral("|");
    for (const QChar character : text) {
        const QString code = Latin1_Upper(
            settings_.Read_INI(DtmfFile, Section, Latin1_Upper(QString(character)), QStringLiteral(" ")));
        for (const QChar symbol : code) {
            if (symbol == QLatin1Char('.') || symbol == QLatin1Char('-')) {
                const bool dot = symbol == QLatin1Char('.');
                DTMF_Play(QString::number(value[dot ? DiNote : DaNote]), value[dot ? DiLength : DaLength]);
                events_.waitPasses(value[BetweenCharacter]);
                trace += symbol;
            } else {
                trace += QLatin1Char('|');
                events_.waitPasses(value[BetweenWord]);
            }
        }
        trace += QLatin1Char('|');
    }
    receive_.Show_Receive(Completed + text + QStringLiteral(" @ ") +
                          clock_.now().time().toString(QStringLiteral("HH.mm.ss")));
    receive_.Show_Receive(Completed + trace);
}
