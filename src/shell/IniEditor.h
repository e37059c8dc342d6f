#pragma once

#include "platform/core/ComboBox.h"
#include "platform/core/ListBox.h"

#include <QObject>
#include <QString>

#include <functional>

class Dialogs;
class EventPass;
class IniControl;

// The "Files" tab: shows an INI file line by line (INILst) and edits the value of one
// entry line through the INI component, addressed with the full path in INISel.
// - Lines are split at CR LF, lone CR and lone LF and shown untrimmed; a missing file
//   gives an empty list. At most MaxLines lines (from at most MaxBytes bytes) are
//   shown; a longer file gets one "SYS:" notice saying so (again only after it has
//   been shown whole, or after another file was shown in part).
// - Lines that cannot be edited do nothing: no selection, a section line (first
//   character "["), a line without "=" (empty lines, comments), a line with an empty
//   key. A value the store refuses to write is reported with a "SYS:" notice.
// - INIEditmnu_Click asks the operator through a modal input box, so handlers may run
//   nested inside it; it reads the file afresh before and after.
class IniEditor : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLines = 100000;
    static constexpr qint64 MaxBytes = 16LL * 1024 * 1024;

    // None of the arguments is owned; the references must outlive the editor.
    // showReceive: the receive list's Show_Receive.
    IniEditor(IniControl& ini, Dialogs& dialogs, EventPass& events,
              std::function<void(const QString&)> showReceive);
    IniEditor(const IniEditor&) = delete;
    IniEditor& operator=(const IniEditor&) = delete;

    ComboBox INISel;
    ListBox INILst;

    // The seven INI files of the program folder, the first one selected (and shown).
    void setFiles(const QString& folder);
    void Load_INI_View(const QString& path);
    void INISel_Click();
    void INIEditmnu_Click();

private:
    IniControl& ini_;
    Dialogs& dialogs_;
    EventPass& events_;
    std::function<void(const QString&)> showReceive_;
    QString truncatedNoticed_; // the file whose shortened list was last announced
};
