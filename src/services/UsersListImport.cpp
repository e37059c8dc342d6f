#include "services/UsersListImport.h"

#include "platform/core/Dialogs.h"
#include "platform/core/EventPass.h"
#include "platform/core/MousePointer.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/ProfileRules.h"
#include "platform/ini/ProfileText.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <utility>

namespace {
const QString UsersFile = QStringLiteral("Users.INI");
const QString Section = QStringLiteral("ValidUsers");
const QString Title = QStringLiteral("Quorvane");

// One line of the list without its line end (LF or CR LF); false at the end of the
// file. A line over the bound is read to its end and given as too long.
bool nextLine(QFile& file, QByteArray& line, bool& tooLong)
{
    tooLong = false;
    if (file.atEnd())
        return false;
    // One byte more than the bound leaves room for the LF, so a line of exactly MaxLineBytes is
    // still taken whole.
    line = file.readLine(UsersListImport::MaxLineBytes + 1);
    // Cut short by the bound: neither a line end nor the end of the file stopped it.
    if (!line.endsWith('\n') && !file.atEnd()) {
        tooLong = true;
        // Drains the rest in pieces of at most 64 KiB, so a huge line never sits in memory whole
        // and the next call starts at a fresh line.
        for (;;) {
            const QByteArray rest = file.readLine(64 * 1024);
            if (rest.isEmpty() || rest.endsWith('\n'))
                break;
        }
    }
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}
} // namespace

UsersListImport::UsersListImport(Settings& settings, ReceiveList& receive, Dialogs& dialogs,
                                 EventPass& events, MousePointer& pointer, int flushIntervalMs)
    : settings_(settings), receive_(receive), dialogs_(dialogs), events_(events), pointer_(pointer),
      flushIntervalMs_(flushIntervalMs)
{
}

void UsersListImport::Import_Users_List()
{
    if (importing_)
        return;
    const QString path = FileNameMatch::resolve(settings_.path(ListFile));
    if (!QFileInfo(path).isFile())
        return;
    importing_ = true;
    const auto done = qScopeGuard([this] { importing_ = false; });
    if (dialogs_.messageBox(
            QStringLiteral("A List of Quorvane Owners is Available\nDo you want to update using the "
                           "data provided ?"),
            Dialogs::Buttons::YesNo, Title) != Dialogs::Answer::Yes)
        return;

    qint64 count = 0;
    int skipped = 0;
    bool stopped = false; // by a write that the store refused
    QString why;          // and the store's reason
    {
        const MousePointer::Hourglass hourglass(pointer_);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            IniTransaction batch = settings_.Transaction(UsersFile, flushIntervalMs_);
            QByteArray raw;
            bool tooLong = false;
            while (!stopped && nextLine(file, raw, tooLong)) {
                const QString line = ProfileText::decode(raw);
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                if (tooLong) {
                    ++skipped;
                } else if (eq >= 0) {
                    const QString key = Latin1_Upper(line.left(eq));
                    const QString value = Latin1_Upper(line.mid(eq + 1));
                    if (!ProfileRules::check(Section, key, value).isEmpty()) {
                        ++skipped;
                    } else if (settings_.Write_INI(UsersFile, Section, key, value)) {
                        ++count;
                    } else {
                        // The store logged why; the rest would be refused alike.
                        stopped = true;
                        why = batch.error().isEmpty() ? settings_.Last_Write_Error() : batch.error();
                    }
                }
                events_.passPending();
            }
            file.close();
            const bool batched = batch.active();
            if (!batch.commit() && !std::exchange(stopped, true)) {
                why = batch.error();
                settings_.Log_Error(why, QStringLiteral("Import_Users_List"));
            }
            // Writes of the batch that never reached the file are not counted.
            if (batched)
                count = batch.storedWrites();
        }
        events_.passPending();
    }
    receive_.Show_Receive(QStringLiteral("INFO:  ") + QString::number(count) +
                          QStringLiteral(" Users processed in INI"));
    if (skipped > 0)
        receive_.Show_Receive(QStringLiteral("INFO:  ") + QString::number(skipped) +
                              QStringLiteral(" lines skipped, not storable in INI"));
    if (!why.isEmpty())
        receive_.Show_Receive(QStringLiteral("INFO:  Import stopped: ") + why);

    // A stopped import keeps the list, to be imported again once the file takes it.
    if (stopped)
        return;
    if (dialogs_.messageBox(QStringLiteral("Updates processed...\nDo you want me to remove this file ?"),
                            Dialogs::Buttons::YesNo, Title) == Dialogs::Answer::Yes) {
        QFile::remove(path);
        events_.passPending();
    }
}
