#pragma once

#include "app/station/StationPlatform.h"
#include "link/Admission.h"
#include "link/CallerSwitches.h"
#include "link/InternetPhone.h"
#include "link/LinkBoxes.h"
#include "link/LinkConnections.h"
#include "link/LinkProtocol.h"
#include "link/TextEntry.h"
#include "platform/core/Button.h"
#include "platform/core/CheckBox.h"
#include "platform/core/HookRegistry.h"
#include "platform/core/Label.h"
#include "platform/core/MousePointer.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "ports/Ports.h"
#include "services/DownloadTool.h"
#include "services/LookupMethod.h"
#include "services/Lookups.h"
#include "services/Mailer.h"
#include "shell/IniEditor.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "shell/StatusBar.h"
#include "shell/TrayIcon.h"
#include "shell/TrayWindow.h"
#include "tones/StationIdent.h"
#include "tones/Tones.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// The whole station without its window: every subsystem's controls and handlers,
// wired together, and the window's start-up, first activation, unload and Exit.
// The window (or a test) binds its widgets to the public controls.
class Station : public QObject, private TrayWindow {
    Q_OBJECT
    // Made before every part, so that it finds each hook they hold (hooks()).
    HookRegistry hookRegistry_;

public:
    struct Options {
        QString folder;               // the program folder
        LinkConnections::Ports ports; // link ports and the local address
        bool startTimers = true;      // the window's timers run from the start
        QImage icon;                  // the program's icon, for the tray
        MidiBackend* midi = nullptr;  // the MIDI system; null for the ALSA sequencer
        MailerConfig mail = MailerConfig::fromEnvironment();
        DownloadTool::AccountSource updateAccount = &UpdateAccount::fromEnvironment;
    };

    Station(StationPlatform platform, Options options);
    ~Station() override;

    StationState state;
    // Window-level controls.
    OptionGroup SndTab{12};
    StatusBar StatusBar1;
    Label Lbl[3];
    Button mnuExit{QStringLiteral("E&xit")};
    Button mnuCallSign{QStringLiteral("Call&Sign")};
    Button LaunchMnu{QStringLiteral("Launch to Notepad")};
    CheckBox TNC_View;
    MousePointer pointer;

    IniControl INI;
    Settings settings;
    ReceiveList receive;
    LinkBoxes boxes;
    CallerSwitches switches;
    LookupMethod lookup;
    Lookups lookups;
    LinkConnections link;
    InternetPhone iphone;
    Admission admission;
    TrayIcon tray;
    IniEditor editor;
    LinkProtocol protocol;
    TextEntry textTab;
    StationIdent ident;
    Tones tones;
    Mailer mailer;
    DownloadTool download;
    Ports ports;

    // What the window does for the station: close itself (which ends the program), and
    // end the program at once after the unload steps, with Exit_Status() (in the
    // program it does not return).
    std::function<void()> closeWindow;
    std::function<void()> endProgram;
    // 0, or 1 once Internet Phone has stopped answering.
    int Exit_Status() const { return exitStatus_; }
    // Brings the window back from the tray: state normal, then visible.
    std::function<void()> restoreWindow;
    quintptr windowHandle = 0;

    const QString& folder() const { return folder_; }

    // The start-up order; false when the program ended on the way (Internet Phone
    // did not answer) and the window must not be shown.
    bool Load();
    // Every activation of the window; only the first does anything.
    void Activate();
    // The unload steps; they run once, however the window closes.
    void Unload();
    // The end of the program, whatever is open or waiting (a box, the connect wait, a
    // request): the unload steps (once), a short bounded time for the lines already
    // queued for a peer to go out (LingerMs), then endProgram. It does not depend on
    // the nested loops of boxes and waits unwinding: in the program it never returns.
    void End_Program();
    static constexpr int LingerMs = 2000;
    void Exit();
    void CallSign_Question();
    void Startup_Banner();
    void Tab_Change();
    void Launch_To_Notepad();

    // Every hook that the station's parts hold, found as they were made (HookRegistry),
    // in that order: its name and whether it is set. The constructor sets them all.
    struct HookState {
        QString name;
        bool set;
    };
    std::vector<HookState> hooks() const;

private:
    void Program_End();
    void restoreNormal() override;
    quintptr windowId() const override { return windowHandle; }

    StationPlatform platform_;
    QString folder_;
    bool unloaded_ = false;
    bool ending_ = false;
    int exitStatus_ = 0;
    bool startTimers_;
};
