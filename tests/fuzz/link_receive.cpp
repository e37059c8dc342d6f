// The line protocol as a peer drives it: lines of any bytes, prepared as the link
// delivers them, go to Link_Receive with the caller admitted or not, the station
// attended or not, and the real caller admission behind the remote call-sign box
// (valid-users list, the operator's scripted answer, Internet Phone answering or not).
// Remote commands reach the TNC, the radio's tones and the boxes only while the
// caller is admitted.
#include "FuzzInput.h"

#include "link/Admission.h"
#include "link/CallerSwitches.h"
#include "link/InternetPhone.h"
#include "link/LinkBoxes.h"
#include "link/LinkConnections.h"
#include "link/LinkProtocol.h"
#include "platform/core/OptionGroup.h"
#include "platform/dde/DdeClient.h"
#include "platform/ini/IniControl.h"
#include "shell/Blanks.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "shell/StatusBar.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/ScriptedDialogs.h"
#include "support/ThreadedDdeServer.h"

#include <QFile>

namespace {

struct Node {
    Node(const QString& folder, const QString& ddeDir)
        : settings(folder, ini, clock), dde(ddeDir),
          link(boxes, state, receive, status, SndTab, LinkConnections::Ports{}), switches(settings, boxes),
          iphone(dde, boxes, link, state, receive, settings, dialogs, events, switches.Receive_Mode),
          admission(boxes, state, settings, receive, status, switches, link, iphone, dialogs),
          protocol(boxes, state, receive, link, switches.Attended, dialogs)
    {
        iphone.Program_End = [] {};
        protocol.devices.TNC_Send = [this](const QString&) { ++tncSends; };
        protocol.devices.DTMF_Play = [this](const QString&, int) { ++tones; };
        protocol.devices.DTMF_Tone_Len = [] { return 3; };
        // The rest of the station is not here: its hooks answer nothing.
        protocol.devices.RAD_Send = [](const QString&) {};
        link.Link_Receive = [](const QString&) {};
        link.Startup_Banner = [] {};
        link.Log_Error = [](const QString&, const QString&) {};
        iphone.Wave_Play = [](int) {};
        iphone.Set_Tray_Tip = [](const QString&) {};
        admission.Get_Call_Server_Method = [] { return int(Admission::None); };
        const auto notFound = [](const QString&) { return false; };
        admission.Validate_Web_QRZ = notFound;
        admission.Validate_Web_BuckMaster = notFound;
        admission.Validate_UALR = notFound;
        admission.Clear_Validation = [] {};
        admission.Wave_Play = [](int) {};
        admission.Set_Tray_Tip = [](const QString&) {};
        admission.tnc.TNC_Send = [](const QString&) {};
        admission.tnc.TNC_Open = [] { return false; };
        admission.greeting.RAD_Open = [] { return false; };
        admission.greeting.DTMF_Avail = [] { return false; };
    }

    IniControl ini;
    FakeClock clock;
    Settings settings;
    OptionGroup SndTab{12};
    CheckBox TNC_View;
    ReceiveList receive{SndTab, TNC_View};
    StationState state;
    StatusBar status;
    LinkBoxes boxes;
    ScriptedDialogs dialogs;
    CountingEventPass events;
    DdeClient dde;
    LinkConnections link;
    CallerSwitches switches;
    InternetPhone iphone;
    Admission admission;
    LinkProtocol protocol;
    int tncSends = 0;
    int tones = 0;
};

bool startsWith(const QString& line, const char* prefix)
{
    return line.startsWith(QLatin1String(prefix));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& env = FuzzEnvironment::get();
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    // Each input starts from its own logs (the clock stands still: one second's entries).
    QFile::remove(env.folder() + QStringLiteral("/Log.INI"));
    QFile::remove(env.folder() + QStringLiteral("/Error.INI"));
    {
        QFile users(env.folder() + QStringLiteral("/Users.INI"));
        users.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (flags & 4)
            users.write("[ValidUsers]\r\nK1ABC=Validated thru QRZ\r\n");
    }

    // Internet Phone on its own thread for the whole run; a folder without it beside.
    static const QString phoneDir = env.folder() + QStringLiteral("/dde");
    static ThreadedDdeServer phone(phoneDir);
    FUZZ_CHECK(phone.listening());

    Node node(env.folder(), (flags & 32) ? env.folder() + QStringLiteral("/nodde") : phoneDir);
    node.boxes.CallSign[1].setText(QStringLiteral("K5ABC"));
    node.switches.Attended.setValue((flags & 2) ? CheckBox::Checked : CheckBox::Unchecked);
    if (flags & 1) {
        // A caller admitted before the first line: its call sign is in the box.
        node.boxes.CallSign[0].setText(QStringLiteral("K1ABC"));
        node.state.Caller_Admitted = true;
    }
    for (int i = 0; i < 8; ++i) {
        node.dialogs.answerMessage((flags & 8) ? Dialogs::Answer::No : Dialogs::Answer::Yes);
        node.dialogs.answerInput((flags & 16) ? std::optional<QString>(QStringLiteral("ANSWER"))
                                              : std::nullopt);
    }

    for (int n = 0; n < 64 && !in.atEnd(); ++n) {
        // As the link hands a line on: Latin-1, blanks off, upper case, back doors dropped.
        const QString line = Latin1_Upper(Trim_Blanks(QString::fromLatin1(in.field('\n'))));
        if (line.contains(QLatin1String("BACKDOOR:")))
            continue;
        const bool admitted = node.state.Caller_Admitted;
        const int tncBefore = node.tncSends;
        const int tonesBefore = node.tones;
        node.protocol.Link_Receive(line);
        const bool remote = startsWith(line, "TNC:") || startsWith(line, "TNCCMD:");
        FUZZ_CHECK(node.tncSends - tncBefore == (admitted && remote ? 1 : 0));
        FUZZ_CHECK(node.tones - tonesBefore == (admitted && startsWith(line, "RAD:") ? 1 : 0));
        // Admission holds only for a call sign the box shows.
        if (startsWith(line, "CALLSIGN:") && node.state.Caller_Admitted)
            FUZZ_CHECK(!Trim_Blanks(node.boxes.CallSign[0].text()).isEmpty());
    }
    return 0;
}
