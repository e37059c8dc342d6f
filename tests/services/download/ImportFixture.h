#pragma once

#include "platform/core/CheckBox.h"
#include "platform/core/MousePointer.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "services/UsersListImport.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include "support/ShellParts.h"

#include <gtest/gtest.h>

// A program folder with the store, the receive list and scripted dialogs, for the
// users-list import and the download tool.
struct ImportFixture : ::testing::Test, ShellParts {
    ScriptedDialogs dialogs;
    CountingEventPass events;
    MousePointer pointer;

    QString user(const QString& callSign)
    {
        return settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), callSign,
                                 QStringLiteral("NOTFOUND"));
    }
    QStringList rcv() const { return receive.Rcv.items(); }
};
