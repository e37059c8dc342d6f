/*
 * Joins the subsystems into one station. The constructor gives the parts references to each other
 * and fills their hooks with lambdas, so a part can reach another without knowing the station.
 * Load then brings everything up in order, Activate does the work of the first activation, and
 * End_Program runs Unload, drains the link and calls endProgram. Unload sets state.Ending, by
 * which code returning from an input box learns that the program has ended meanwhile.
 */
#include "app/station/Station.h"

#include "platform/core/Dialogs.h"
#include "platform/desktop/TextViewer.h"
#include "shell/Latin1Upper.h"
#include "shell/Version.h"

#include <QDeadlineTimer>
#include <QSaveFile>

namespace {
const QString MainFile = QStringLiteral("Quorvane.INI");
const QString Stars = QString(61, QLatin1Char('*'));
} // namespace

// Members are built in the order the header declares them, not in the order of this list. A part
// that uses another while it is being made must therefore be declared after it, as protocol stands
// before textTab, which takes protocol.devices. platform_ is declared near the end, so the
// initialisers read the parameter platform instead.
Station::Station(StationPlatform platform, Options options)
    : settings(options.folder, INI, platform.clock), receive(SndTab, TNC_View), switches(settings, boxes),
      lookup(settings), lookups(settings, lookup, receive, platform.events, pointer),
      link(boxes, state, receive, StatusBar1, SndTab, options.ports),
      iphone(platform.dde, boxes, link, state, receive, settings, platform.dialogs, platform.events,
             switches.Receive_Mode),
      admission(boxes, state, settings, receive, StatusBar1, switches, link, iphone, platform.dialogs),
      tray({platform.tray, platform.os, platform.clipboard, platform.dialogs}, *this, boxes.CallSign[0],
           options.icon),
      editor(INI, platform.dialogs, platform.events,
             [this](const QString& text) { receive.Show_Receive(text); }),
      protocol(boxes, state, receive, link, switches.Attended, platform.dialogs),
      textTab(link, protocol.devices),
      ident(settings, receive, StatusBar1, state,
            {platform.events, platform.clock, platform.dialogs, platform.joystick, platform.wave},
            options.folder),
      tones(settings, state, platform.events, options.midi),
      mailer(settings, receive, boxes.CallSign[1], platform.events, pointer, options.mail),
      download(settings, receive, platform.dialogs, platform.events, pointer, options.updateAccount),
      ports(settings, state, receive, TNC_View, platform.dialogs, platform.events), platform_(platform),
      folder_(options.folder), startTimers_(options.startTimers)
{
    // Shown until Load has passed the call sign question and Internet Phone and puts the version
    // number here.
    Lbl[2].setCaption(QStringLiteral("Version Information"));
    // The window opens with the "About" tab in front.
    SndTab.setIndex(11);
    // The lambdas look up their targets only when called, so the order of these assignments does
    // not matter.
    settings.Refusal_Notice = [this](const QString& line) { receive.Show_Receive(line); };
    link.Startup_Banner = [this] { Startup_Banner(); };
    link.Link_Receive = [this](const QString& line) { protocol.Link_Receive(line); };
    link.Log_Error = [this](const QString& text, const QString& label) { settings.Log_Error(text, label); };
    protocol.devices.DTMF_Play = [this](const QString& text, int length) { tones.DTMF_Play(text, length); };
    protocol.devices.DTMF_Tone_Len = [this] { return int(tones.DTMF_Tone_Len); };
    // ident and tones need each other: Morse plays through tones, and the DTMF part asks Morse for
    // its defaults. Neither could receive the finished other when constructed, so hooks close the
    // circle.
    ident.morse.DTMF_Play = [this](const QString& text, int length) { tones.DTMF_Play(text, length); };
    ident.morse.DTMF_Available = [this] { return tones.DTMF_Avail.value() == CheckBox::Checked; };
    tones.dtmf.Morse_Defaults = [this] { ident.morse.Morse_Defaults(); };
    admission.greeting.DTMF_Avail = [this] { return tones.DTMF_Avail.value() == CheckBox::Checked; };
    iphone.Program_End = [this] { Program_End(); };
    iphone.Set_Tray_Tip = [this](const QString& tip) { tray.Set_Tray_Tip(tip); };
    iphone.Wave_Play = [this](int index) { ident.Wave_Play(index); };
    admission.Set_Tray_Tip = [this](const QString& tip) { tray.Set_Tray_Tip(tip); };
    admission.Get_Call_Server_Method = [this] { return lookup.Get_Call_Server_Method(); };
    admission.Validate_Web_QRZ = [this](const QString& cs) { return lookups.Validate_Web_QRZ(cs); };
    admission.Validate_Web_BuckMaster = [this](const QString& cs) {
        return lookups.Validate_Web_BuckMaster(cs);
    };
    admission.Validate_UALR = [this](const QString& cs) { return lookups.Validate_UALR(cs); };
    admission.Clear_Validation = [this] { lookups.Clear_Validation(); };
    admission.Wave_Play = [this](int index) { ident.Wave_Play(index); };
    // The TNC is reached the one way the line protocol reaches it.
    admission.tnc.TNC_Send = [this](const QString& text) { protocol.devices.tnc(text); };
    ports.Send_Link_Message = [this](const QString& text) { link.Send_Link_Message(text); };
    // TNC_Send takes no argument; the text is left in TNC_Text, which must be set before the call.
    // RAD_Send below works the same way.
    protocol.devices.TNC_Send = [this](const QString& text) {
        ports.TNC_Text = text;
        ports.TNC_Send();
    };
    protocol.devices.RAD_Send = [this](const QString& text) {
        ports.RAD_Text = text;
        ports.RAD_Send();
    };
    admission.tnc.TNC_Open = [this] { return ports.TNC_Com.portOpen(); };
    admission.greeting.RAD_Open = [this] { return ports.RAD_Com.portOpen(); };

    connect(&mnuExit, &Button::clicked, this, &Station::Exit);
    connect(&mnuCallSign, &Button::clicked, this, &Station::CallSign_Question);
    connect(&LaunchMnu, &Button::clicked, this, &Station::Launch_To_Notepad);
    connect(&SndTab, &OptionGroup::clicked, this, &Station::Tab_Change);
    // Every part is made: hooks made from now on are not the station's.
    hookRegistry_.stopCollecting();
}

// Destroying the station does not run the unload steps; they belong to Unload.
Station::~Station() = default;

std::vector<Station::HookState> Station::hooks() const
{
    // A snapshot: a hook set or cleared later does not change the returned list.
    std::vector<HookState> all;
    for (const HookBase* hook : hookRegistry_.hooks())
        all.push_back({QLatin1String(hook->name()), hook->isSet()});
    return all;
}

bool Station::Load()
{
    // The window's timers tick from the moment it exists.
    if (startTimers_) {
        iphone.startTimers();
        ident.wave.startTimer();
        ports.startTimers();
    }

    tray.Tray_Icon_Shown = 0;
    tray.Tray_Icon_ID = 0;
    state.Activated_Once = false;
    state.MIDI_Out_Handle = -1;

    link.Open_Listener();
    link.Prepare_Caller();
    boxes.IpAddr[1].setText(link.IPP.localHost());
    // A missing entry reads as "UNKNOWN", which makes the test further down ask the operator for a
    // call sign.
    boxes.CallSign[1].setText(settings.Read_INI(MainFile, QStringLiteral("Quorvane"),
                                                QStringLiteral("CallSign"), QStringLiteral("UNKNOWN")));
    boxes.CallSign[0].setText(QString());
    StatusBar1.Panels[1].setCaption(QStringLiteral("WAITING..."));
    Startup_Banner();
    // Said after the banner, which empties the list, and kept in the error log.
    for (const QString& notice : link.Startup_Notices()) {
        receive.Show_Receive(notice);
        // mid(4) drops the first four characters, the length of a prefix such as "SYS:", so the
        // log gets the text without it.
        settings.Log_Error(notice.mid(4), QStringLiteral("Link"));
    }

    // The comparison is made in upper case and finds the word anywhere, so "unknown-1" leads to
    // the question too.
    if (Latin1_Upper(boxes.CallSign[1].text()).contains(QLatin1String("UNKNOWN"))) {
        const auto answer = platform_.dialogs.inputBox(QStringLiteral("Enter your CallSign"),
                                                       QStringLiteral("CallSign"), boxes.CallSign[1].text());
        // The program ended while the box was open: nothing more is stored.
        if (state.Ending)
            return false;
        // The answer, whatever it is, becomes the call sign; a cancelled box answers
        // the empty text, as the operator's input box does.
        boxes.CallSign[1].setText(answer.value_or(QString()));
    }

    // On failure all the steps below are skipped, so no "System Startup" entry is logged.
    if (!iphone.Join_IPhone_Topic())
        return false;

    Lbl[2].setCaption(QStringLiteral("Version:") + Version::text());
    state.Radio_INI_File = QStringLiteral("Radio.INI");
    ports.TNC_Load();
    ports.RAD_Load();
    ident.wave.Wave_Load();
    mailer.Load_EMail_Fields();
    tones.Load_MIDI_Devices();
    state.Id_Minutes = 0;
    editor.setFiles(folder_);
    switches.Load_Receive_Mode();
    settings.Log_Action(QStringLiteral("System Startup"), QString());
    ident.cos.Load_COS();
    return true;
}

// Empties the receive list before writing, so earlier lines are gone. It does more than display:
// it also reloads the attended switch and the call server method. The link runs it too, through
// its Startup_Banner hook.
void Station::Startup_Banner()
{
    receive.Rcv.clear();
    receive.Show_Receive(QStringLiteral("SYS:") + Stars);
    receive.Show_Receive(QStringLiteral("SYS:Quorvane - Quorvane (32-Bit for Win95)"));
    receive.Show_Receive(QStringLiteral("SYS:Quorvane - Version:") + Version::text());
    receive.Show_Receive(QStringLiteral("SYS:") + Stars);
    receive.Show_Receive(QStringLiteral("SYS:") + Stars);
    switches.Attended.setValue(switches.Load_Attended());
    lookup.Load_Call_Server_Method();
}

void Station::Activate()
{
    if (state.Activated_Once)
        return;
    // Set first: the import's questions let events run, a second activation among them.
    state.Activated_Once = true;
    download.users.Import_Users_List();
    // Set only after the import has returned; events handled during its questions still see the
    // previous value.
    tray.Tray_Usable = tray.Check_OS_Version();
}

// Does nothing while no window has set the hook.
void Station::restoreNormal()
{
    if (restoreWindow)
        restoreWindow();
}

void Station::Unload()
{
    if (unloaded_)
        return;
    // Both flags go up before the first step, so a call that comes back in from one of the steps
    // returns at the top, and an input box that closes later finds state.Ending set.
    unloaded_ = true;
    state.Ending = true;
    iphone.stopTimers();
    link.IPD.setListening(false);
    ident.wave.stopTimer();
    tones.MidiOut_Close();
    ports.Close_Ports();
    lookups.Unload_Lookups();
    mailer.Unload_Mailer();
    download.Unload_Download();
    settings.Log_Action(QStringLiteral("System Shutdown"), QString());
    tray.Remove_Tray_Icon();
}

// Drops the link first, then leaves the end to the window if there is one; without a window the
// station ends itself.
void Station::Exit()
{
    link.Reset_Link();
    if (link.IPD.winsockLoaded())
        link.IPD.setWinsockLoaded(false);
    if (link.IPP.winsockLoaded())
        link.IPP.setWinsockLoaded(false);
    if (closeWindow)
        closeWindow();
    else
        End_Program();
}

void Station::End_Program()
{
    // Unload has its own flag, separate from ending_. If the window's closing has already run it,
    // this call returns at once and the drain and endProgram below still happen.
    Unload();
    if (ending_)
        return; // asked again from inside the end itself
    ending_ = true;
    // The time starts here, after the unload steps, and bounds the wait to 2000 ms.
    link.Drain(QDeadlineTimer(LingerMs));
    if (endProgram)
        endProgram();
}

void Station::Program_End()
{
    // Set before the end begins, because endProgram reads Exit_Status() and may never return.
    exitStatus_ = 1;
    End_Program();
}

void Station::CallSign_Question()
{
    const auto answer = platform_.dialogs.inputBox(QStringLiteral("Enter your CallSign"),
                                                   QStringLiteral("CallSign"), boxes.CallSign[1].text());
    // Unlike the question in Load, a cancelled box keeps the old call sign. An empty text that was
    // confirmed is still an answer and is stored.
    if (answer && !state.Ending)
        boxes.CallSign[1].setText(*answer);
}

// Runs on a click on any tab and refreshes both views, whichever tab was chosen.
void Station::Tab_Change()
{
    editor.Load_INI_View(editor.INISel.text());
    ports.Load_Freq_List();
}

void Station::Launch_To_Notepad()
{
    const QString path = folder_ + QStringLiteral("/Rcv_Buffer.Tmp");
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier copy as it
    // was, and that is what the viewer then gets.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Every item ends in CR LF, the last one included; an empty list gives an empty file.
        for (const QString& line : receive.Rcv.items())
            file.write(line.toUtf8() + "\r\n");
        file.commit();
    }
    // Opened whether or not the copy could be written; a viewer that cannot start is
    // not reported.
    platform_.viewer.open(path);
}
