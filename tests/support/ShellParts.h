#pragma once

#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"

// The shell pieces a subsystem's tests build on: a fresh program folder with its
// settings store on a fixed clock, and the receive list with the tab strip and the
// "View All traffic in receive area" box it reads. (Link the shell library.)
struct ShellParts {
    TempFolder folder;
    IniControl ini;
    FakeClock clock;
    Settings settings{folder.path(), ini, clock};
    OptionGroup SndTab{12};
    CheckBox TNC_View;
    ReceiveList receive{SndTab, TNC_View};
};
