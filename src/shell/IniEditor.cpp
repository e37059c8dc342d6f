/*
 * Shows the lines of the INI file picked in a combo box and writes a changed value back to that
 * file. Picking a file and finishing an edit both lead to Load_INI_View, which reads the file
 * afresh. EntryLineEdit runs the edit and calls back here to store the value and refill the list.
 */
#include "shell/IniEditor.h"

#include "platform/ini/IniControl.h"
#include "platform/ini/ProfileLines.h"
#include "shell/EntryLineEdit.h"

IniEditor::IniEditor(IniControl& ini, Dialogs& dialogs, EventPass& events,
                     std::function<void(const QString&)> showReceive)
    : ini_(ini), dialogs_(dialogs), events_(events), showReceive_(std::move(showReceive))
{
    connect(&INISel, &ComboBox::clicked, this, &IniEditor::INISel_Click);
}

void IniEditor::setFiles(const QString& folder)
{
    INISel.clear();
    for (const char* name :
         {"/Quorvane.INI", "/RADIO.INI", "/TNC.INI", "/DTMF.INI", "/Users.INI", "/Log.INI", "/Error.INI"})
        INISel.addItem(folder + QLatin1String(name));
    INISel.setListIndex(0);
}

void IniEditor::INISel_Click()
{
    Load_INI_View(INISel.text());
}

void IniEditor::Load_INI_View(const QString& path)
{
    const ProfileLines::Result file = ProfileLines::read(path, MaxLines, MaxBytes);
    if (file.status != ProfileLines::Status::Read) {
        INILst.clear();
        if (file.status == ProfileLines::Status::Failed)
            showReceive_(QStringLiteral("SYS:Cannot show ") + path + QStringLiteral(": ") + file.error);
        return;
    }
    INILst.setItems(file.lines);
    // An empty list gives -1, no selection, so an edit does nothing; after an edit EntryLineEdit
    // selects the edited line again.
    INILst.setListIndex(INILst.listCount() - 1);
    // Said once per file, not at every reload (each tab change reloads).
    if (!file.truncated) {
        // Only the noticed file clears the mark: with Log.INI cut short, a look at a whole TNC.INI
        // and back brings no second notice.
        if (truncatedNoticed_ == path)
            truncatedNoticed_.clear();
    } else if (truncatedNoticed_ != path) {
        truncatedNoticed_ = path;
        showReceive_(
            QStringLiteral("SYS:Only the first %1 lines of %2 are shown").arg(file.lines.size()).arg(path));
    }
}

void IniEditor::INIEditmnu_Click()
{
    const QString path = INISel.text();
    EntryLineEdit::run({INILst, path, dialogs_, events_, showReceive_,
                        // The file whose section was found; a handler nested in the box
                        // cannot redirect it.
                        [this, path](const QString& section, const QString& key, const QString& value) {
                            // File, section and key come first: setIniValue takes only the value
                            // and writes it to the entry they address.
                            ini_.setIniFile(path);
                            ini_.setIniSection(section);
                            ini_.setIniKey(key);
                            if (!ini_.setIniValue(value))
                                showReceive_(QStringLiteral("SYS:") + ini_.lastWriteError());
                        },
                        [this, path] { Load_INI_View(path); }});
}
