#include "ports/BandTable.h"

#include "platform/core/Dialogs.h"
#include "platform/ini/ProfileLines.h"
#include "shell/Blanks.h"
#include "shell/EntryLineEdit.h"
#include "shell/IniEditor.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"

BandTable::BandTable(Settings& settings, StationState& state, Dialogs& dialogs, EventPass& events,
                     ReceiveList& receive)
    : settings_(settings), state_(state), dialogs_(dialogs), events_(events), receive_(receive)
{
    connect(&FrqAdd, &Button::clicked, this, &BandTable::FrqAdd_Click);
    connect(&FrqEdit, &Button::clicked, this, &BandTable::FrqEdit_Click);
}

QString BandTable::path() const
{
    return settings_.path(state_.Radio_INI_File);
}

void BandTable::Load_Freq_List()
{
    const ProfileLines::Result file = ProfileLines::read(path(), IniEditor::MaxLines, IniEditor::MaxBytes);
    // A status other than Read empties the list, and a refill moves the selection back to the
    // first line.
    FrqLst.setItems(file.status == ProfileLines::Status::Read ? file.lines : QStringList());
    if (FrqLst.listCount() > 0)
        FrqLst.setListIndex(0);
}

void BandTable::FrqAdd_Click()
{
    const QString band = Latin1_Upper(dialogs_
                                          .inputBox(QStringLiteral("Enter New Band Name"),
                                                    QStringLiteral("Band / Password Name"), QString())
                                          .value_or(QString()));
    if (Trim_Blanks(band).isEmpty())
        return;
    const QString& file = state_.Radio_INI_File;
    if (settings_.Read_INI(file, band, QStringLiteral("MODE"), QStringLiteral("UNKNOWN")) !=
        QLatin1String("UNKNOWN")) {
        dialogs_.messageBox(QStringLiteral("Band / Password already exist."), Dialogs::Buttons::Ok,
                            QString());
        return;
    }
    settings_.Write_INI(file, band, QStringLiteral("Low"), QStringLiteral("0"));
    settings_.Write_INI(file, band, QStringLiteral("High"), QStringLiteral("0"));
    settings_.Write_INI(file, band, QStringLiteral("RXTX"), QStringLiteral("RX"));
    settings_.Write_INI(file, band, QStringLiteral("MODE"), QStringLiteral("AM|"));
    Load_Freq_List();
}

void BandTable::FrqEdit_Click()
{
    // A copy, which the write callback keeps, so that values go to the file the edit began with
    // even if Radio_INI_File changes meanwhile.
    const QString file = state_.Radio_INI_File;
    EntryLineEdit::run({FrqLst, path(), dialogs_, events_,
                        [this](const QString& text) { receive_.Show_Receive(text); },
                        [this, file](const QString& section, const QString& key, const QString& value) {
                            settings_.Write_INI(file, section, key, value);
                        },
                        [this] { Load_Freq_List(); }});
}
