#pragma once

#include "platform/ini/IniTransaction.h"

#include <QString>

class Dialogs;
class EventPass;
class MousePointer;
class ReceiveList;
class Settings;

// The import of a downloaded users list ("Quorvane.lst" in the program folder) into
// the valid-users list (section "ValidUsers" of "Users.INI"), after the operator's
// consent. Each line with "=" is one entry: the text before the first "=" is the
// call sign, all after it the value, both in upper case (Latin1_Upper, as everywhere
// in the station: "straße" gives "STRAßE"), neither trimmed; an imported call sign
// replaces its entry, the other entries stay.
// - The list comes from outside: an entry the store would refuse (a key with CR or a
//   leading "[", an empty key, a line break in the value, over-long text) is skipped
//   and counted apart; nothing of it reaches "Users.INI" or the error log.
// - The writes go in one store transaction: each entry can be read (by caller
//   admission) once its write returns, and the file is replaced every few seconds and
//   at the end, so a kill at any moment leaves the old list and a prefix of the import.
// - The first write the store refuses (a file it cannot write) ends the import: the
//   store logs it once, the count shown is that of the entries that reached the file,
//   a line "INFO:  Import stopped: " and the store's reason follows it, and the list
//   stays in place without the question whether to remove it.
// - After every line the window's pending events run once (without waiting); handlers
//   may so run nested. An import that starts while one is running does nothing.
class UsersListImport {
public:
    static inline const QString ListFile = QStringLiteral("Quorvane.lst");
    // Longest line taken; longer ones are skipped (no entry the store takes is longer).
    static constexpr qsizetype MaxLineBytes = 3 * (65536 + 4096) + 2;

    UsersListImport(Settings& settings, ReceiveList& receive, Dialogs& dialogs, EventPass& events,
                    MousePointer& pointer, int flushIntervalMs = IniTransaction::FlushIntervalMs);

    void Import_Users_List();

private:
    Settings& settings_;
    ReceiveList& receive_;
    Dialogs& dialogs_;
    EventPass& events_;
    MousePointer& pointer_;
    int flushIntervalMs_;
    bool importing_ = false;
};
