// The line protocol as a peer drives it: lines of any bytes, prepared as the link
// delivers them, go to Link_Receive with the caller admitted or not, the station
// attended or not, and the real caller admission behind the remote call-sign box
// (valid-users list, the operator's scripted answer, Internet Phone answering or not).
// Remote commands reach the TNC, the radio's tones and the boxes only while the
// caller is admitted.
//
// The application, the program folder, Internet Phone's thread and the two nodes (one
// whose Internet Phone answers, one without) are set up once for the whole run. Before
// each input its node is put back into the start state, and the parts that keep what
// an input did (Internet Phone's conversation, admission, the protocol, the dialogs)
// are built anew, so an input meets the node as a fresh one would.
#include "FuzzInput.h"

#include "link/Admission.h"
#include "link/CallerSwitches.h"
#include "link/InternetPhone.h"
#include "link/LinkBoxes.h"
#include "link/LinkConnections.h"
#include "link/LinkProtocol.h"
#include "platform/core/OptionGroup.h"
#include "platform/dde/DdeClient.h"
#include "platform/dde/DdeServer.h"
#include "platform/ini/FileIdentity.h"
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

#include <QByteArray>
#include <QSemaphore>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// Internet Phone on a thread of its own (the station's requests block their thread),
// answering every request with an empty OK. It keeps nothing of the requests, so a
// long run does not grow.
class Phone final : public QThread {
public:
    explicit Phone(QString folder) : folder_(std::move(folder))
    {
        start();
        ready_.acquire();
    }
    ~Phone() override
    {
        quit();
        wait();
    }
    bool listening() const { return listening_; }

protected:
    void run() override
    {
        DdeServer server(folder_, QStringLiteral("InternetPhone"),
                         [](const QString&, const QString&) { return DdeReply::accept(); });
        listening_ = server.listen();
        ready_.release();
        if (listening_)
            exec();
    }

private:
    QString folder_;
    QSemaphore ready_;
    bool listening_ = false;
};

struct Node;

// What one input may change and nothing puts back: built anew for every input.
struct Run {
    explicit Run(Node& node);

    ScriptedDialogs dialogs;
    CountingEventPass events;
    InternetPhone iphone;
    Admission admission;
    LinkProtocol protocol;
    int tncSends = 0;
    int tones = 0;
};

// The valid-users list as an input asks for it: empty, or listing K1ABC. Written as a
// new file (by rename), so the store never takes it for the file it parsed before;
// left alone while it is still the file written last.
class UsersList {
public:
    explicit UsersList(const QString& folder)
        : path_(QFile::encodeName(folder + QStringLiteral("/Users.INI"))),
          temporary_(QFile::encodeName(folder + QStringLiteral("/users-list.new")))
    {
    }

    void restore(bool listed)
    {
        FileIdentity now;
        if (written_ && listed == listed_ && FileIdentity::ofPath(QFile::decodeName(path_), now) &&
            now == identity_)
            return;
        static constexpr char Listed[] = "[ValidUsers]\r\nK1ABC=Validated thru QRZ\r\n";
        const int fd = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        FUZZ_CHECK(fd >= 0);
        const ssize_t size = listed ? ssize_t(sizeof Listed - 1) : 0;
        FUZZ_CHECK(::write(fd, Listed, size_t(size)) == size);
        ::close(fd);
        FUZZ_CHECK(::rename(temporary_.constData(), path_.constData()) == 0);
        written_ = FileIdentity::ofPath(QFile::decodeName(path_), identity_);
        listed_ = listed;
    }

private:
    QByteArray path_;
    QByteArray temporary_;
    bool written_ = false;
    bool listed_ = false;
    FileIdentity identity_;
};

struct Node {
    Node(const QString& folder, const QString& ddeDir)
        : settings(folder, ini, clock), dde(ddeDir),
          link(boxes, state, receive, status, SndTab, LinkConnections::Ports{}), switches(settings, boxes),
          users(folder), log(QFile::encodeName(folder + QStringLiteral("/Log.INI"))),
          errors(QFile::encodeName(folder + QStringLiteral("/Error.INI")))
    {
        // The rest of the station is not here: its hooks answer nothing.
        link.Link_Receive = [](const QString&) {};
        link.Startup_Banner = [] {};
        link.Log_Error = [](const QString&, const QString&) {};
        boxes.CallSign[1].setText(QStringLiteral("K5ABC"));
    }

    // The node as a fresh one starts an input: no caller, nothing shown or pending,
    // the logs empty, the valid-users list and "System Attended" as flags say.
    Run& start(uint8_t flags)
    {
        run.reset();
        receive.Rcv.clear();
        for (TextBox* box :
             {&boxes.CallSign[0], &boxes.IpAddr[0], &boxes.IpAddr[1], &boxes.CurrentIP, &boxes.txtData})
            box->setText(QString());
        link.Resend_Message.clear();
        state = StationState{};
        // Each input logs in a second of its own, from empty logs.
        clock.advanceSeconds(1);
        ::unlink(log.constData());
        ::unlink(errors.constData());
        users.restore(flags & 4);
        switches.Attended.setValue((flags & 2) ? CheckBox::Checked : CheckBox::Unchecked);
        return run.emplace(*this);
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
    DdeClient dde;
    LinkConnections link;
    CallerSwitches switches;
    UsersList users;
    QByteArray log;
    QByteArray errors;
    std::optional<Run> run;
};

Run::Run(Node& n)
    : iphone(n.dde, n.boxes, n.link, n.state, n.receive, n.settings, dialogs, events,
             n.switches.Receive_Mode),
      admission(n.boxes, n.state, n.settings, n.receive, n.status, n.switches, n.link, iphone, dialogs),
      protocol(n.boxes, n.state, n.receive, n.link, n.switches.Attended, dialogs)
{
    iphone.Program_End = [] {};
    protocol.devices.TNC_Send = [this](const QString&) { ++tncSends; };
    protocol.devices.DTMF_Play = [this](const QString&, int) { ++tones; };
    protocol.devices.DTMF_Tone_Len = [] { return 3; };
    // The rest of the station is not here: its hooks answer nothing.
    protocol.devices.RAD_Send = [](const QString&) {};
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

bool startsWith(const QString& line, const char* prefix)
{
    return line.startsWith(QLatin1String(prefix));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& env = FuzzEnvironment::get();
    // Internet Phone on its own thread for the whole run; a folder without it beside.
    static const QString phoneDir = env.folder() + QStringLiteral("/dde");
    static Phone phone(phoneDir);
    FUZZ_CHECK(phone.listening());
    static Node answered(env.folder(), phoneDir);
    static Node unanswered(env.folder(), env.folder() + QStringLiteral("/nodde"));

    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    Node& node = (flags & 32) ? unanswered : answered;
    Run& run = node.start(flags);
    if (flags & 1) {
        // A caller admitted before the first line: its call sign is in the box.
        node.boxes.CallSign[0].setText(QStringLiteral("K1ABC"));
        node.state.Caller_Admitted = true;
    }
    for (int i = 0; i < 8; ++i) {
        run.dialogs.answerMessage((flags & 8) ? Dialogs::Answer::No : Dialogs::Answer::Yes);
        run.dialogs.answerInput((flags & 16) ? std::optional<QString>(QStringLiteral("ANSWER"))
                                             : std::nullopt);
    }

    for (int n = 0; n < 64 && !in.atEnd(); ++n) {
        // As the link hands a line on: Latin-1, blanks off, upper case, back doors dropped.
        const QString line = Latin1_Upper(Trim_Blanks(QString::fromLatin1(in.field('\n'))));
        if (line.contains(QLatin1String("BACKDOOR:")))
            continue;
        const bool admitted = node.state.Caller_Admitted;
        const int tncBefore = run.tncSends;
        const int tonesBefore = run.tones;
        run.protocol.Link_Receive(line);
        const bool remote = startsWith(line, "TNC:") || startsWith(line, "TNCCMD:");
        FUZZ_CHECK(run.tncSends - tncBefore == (admitted && remote ? 1 : 0));
        FUZZ_CHECK(run.tones - tonesBefore == (admitted && startsWith(line, "RAD:") ? 1 : 0));
        // Admission holds only for a call sign the box shows.
        if (startsWith(line, "CALLSIGN:") && node.state.Caller_Admitted)
            FUZZ_CHECK(!Trim_Blanks(node.boxes.CallSign[0].text()).isEmpty());
    }
    return 0;
}
