#include "shell/EntryLineEdit.h"

#include "platform/core/Dialogs.h"
#include "platform/core/EventPass.h"
#include "platform/core/ListBox.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ini/ProfileLines.h"
#include "shell/Blanks.h"
#include "shell/IniEditor.h"

void EntryLineEdit::run(const Steps& steps)
{
    const int index = steps.list.listIndex();
    if (steps.list.listCount() == 0 || index < 0)
        return;
    const QString chosen = steps.list.item(index);
    if (chosen.startsWith(QLatin1Char('[')))
        return;
    const qsizetype eq = chosen.indexOf(QLatin1Char('='));
    if (eq < 0 || Trim_Blanks(chosen.left(eq)).isEmpty())
        return;
    const QString key = chosen.left(eq);
    const QString value = chosen.mid(eq + 1);

    // Find the section of the chosen line by reading the file again from the top.
    const ProfileLines::Result file =
        ProfileLines::read(steps.path, IniEditor::MaxLines, IniEditor::MaxBytes);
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
        steps.showReceive(QStringLiteral("SYS:Error Finding Section"));
        return;
    }

    const std::optional<QString> answer =
        steps.dialogs.inputBox(QStringLiteral("Enter New Value"), section, value);
    if (!answer)
        return;
    steps.write(section, key, *answer);
    steps.reload();
    steps.events.pass();
    steps.list.setListIndex(index);
}
