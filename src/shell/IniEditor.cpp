#include "shell/IniEditor.h"

#include "platform/core/Dialogs.h"
#include "platform/core/EventPass.h"
#include "platform/ini/IniControl.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ini/ProfileLines.h"
#include "shell/Blanks.h"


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
    INILst.setListIndex(INILst.listCount() - 1);
    // Said once per file, not at every reload (each tab change reloads).
    if (!file.truncated) {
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
    const int index = INILst.listIndex();
    if (INILst.listCount() == 0 || index < 0)
        return;
    const QString chosen = INILst.item(index);
    if (chosen.startsWith(QLatin1Char('[')))
        return;
    const qsizetype eq = chosen.indexOf(QLatin1Char('='));
    if (eq < 0 || Trim_Blanks(chosen.left(eq)).isEmpty())
        return;
    const QString key = chosen.left(eq);
    const QString value = chosen.mid(eq + 1);

    // Find the section of the chosen line by reading the file again from the top.
    const QString path = INISel.text();
    const ProfileLines::Result file = ProfileLines::read(path, MaxLines, MaxBytes);
    QString section;
    bool found = false;
    if (file.status == ProfileLines::Status::Read) {
        for (int i = 0; i < file.lines.size() && i <= index; ++i) {
            const QString& line = file.lines.at(i);
            if (i == index)
                found = line == chosen;
            else if (const auto name = ProfileFile::sectionName(line))
                // The section the store sees: "[Mode]  " is "Mode"; a line such as "[abc"
                // opens none, so the edit goes where the store would look for the key.
                section = *name;
        }
    }
    if (!found) {
        showReceive_(QStringLiteral("SYS:Error Finding Section"));
        return;
    }

    const std::optional<QString> answer =
        dialogs_.inputBox(QStringLiteral("Enter New Value"), section, value);
    if (!answer)
        return;
    // The file whose section was found; a handler nested in the box cannot redirect it.
    ini_.setIniFile(path);
    ini_.setIniSection(section);
    ini_.setIniKey(key);
    if (!ini_.setIniValue(*answer))
        showReceive_(QStringLiteral("SYS:") + ini_.lastWriteError());

    Load_INI_View(path);
    events_.pass();
    INILst.setListIndex(index);
}
