#include "services/DownloadTool.h"

#include "platform/core/EventPass.h"
#include "platform/core/TemporaryName.h"
#include "platform/ini/FileNameMatch.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cmath>

namespace {
// Per button: where the file goes, and its name here and on the server.
struct Row {
    bool inDownloadFolder;
    const char* file;
};
// The position is the button's index, and download imports the list for index 0, so rows and
// buttons have to keep the same order.
const Row Rows[3] = {{false, "quorvane.lst"}, {true, "quorvn32.zip"}, {true, "quorvn32.exe"}};

// The number a text begins with (blanks skipped, 0 when none), as a whole number.
double leadingNumber(const QString& text)
{
    // Takes a sign, digits and one decimal part and stops at the first other character: "1234abc"
    // gives 1234. An empty text or a lone sign fails to convert and gives 0.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('+') || t[end] == QLatin1Char('-')))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    if (end < t.size() && t[end] == QLatin1Char('.'))
        for (++end; end < t.size() && t[end].isDigit(); ++end) {
        }
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

// Whether name is a temporary file of a download of file (see FtpClient), the file's
// name in any letter case.
bool isPartOf(const QString& name, const QString& file)
{
    const auto of = TemporaryName::of(name, QLatin1StringView("part"));
    return of && of->compare(file, Qt::CaseInsensitive) == 0;
}

qint64 roundHalfEven(double value)
{
    return qint64(std::nearbyint(value)); // the default rounding mode: a half to the even one
}
} // namespace

DownloadTool::DownloadTool(Settings& settings, ReceiveList& receive, Dialogs& dialogs, EventPass& events,
                           MousePointer& pointer, AccountSource account)
    : FTP(events), users(settings, receive, dialogs, events, pointer), settings_(settings), receive_(receive),
      events_(events), account_(std::move(account))
{
    Lbl10.setCaption(QStringLiteral("Select file to start FTP Internal Transfer."));
    for (int i = 0; i < 3; ++i)
        connect(&FTP_Bn[i], &Button::clicked, this, [this, i] { FTP_Bn_Click(i); });
    connect(&FTP, &FtpClient::PITrail, this, &DownloadTool::FTP_PITrail);
    connect(&FTP, &FtpClient::Transfer, this, &DownloadTool::FTP_Transfer);
    connect(&FTP, &FtpClient::EndTransfer, this, &DownloadTool::FTP_EndTransfer);
    connect(&FTP, &FtpClient::Error, this, &DownloadTool::FTP_Error);
}

void DownloadTool::FTP_Bn_Click(int index)
{
    // The frame holds the buttons: while it is disabled none of them can be pressed.
    if (!Frm1.enabled())
        return;
    // A refused password file stops the download before the logon, which would go
    // without the password: the reason is said at once and the buttons stay as they were.
    UpdateAccount account = account_ ? account_() : UpdateAccount{};
    if (!account.refused.isEmpty()) {
        const QString why = QStringLiteral("UPDATE_PASSWORD_FILE refused: ") + account.refused;
        settings_.Log_Error(why, QStringLiteral("FTP_Bn"));
        receive_.Show_Receive(QStringLiteral("SYS:Download not started: ") + why);
        return;
    }
    Frm1.setEnabled(false);
    download(index, account);
    FTP.setWinsockLoaded(false);
    Frm1.setEnabled(true);
}

bool DownloadTool::download(int index, UpdateAccount& account)
{
    // The first failing step ends the download, silently.
    if (!FTP.setWinsockLoaded(true))
        return false;
    FTP.setRemoteHost(account.host);
    FTP.setUser(account.user);
    FTP.setPassword(account.password);
    account.password.fill(QLatin1Char('\0'));
    if (!FTP.setAction(FtpClient::Logon))
        return false;

    if (index >= 0 && index < 3) {
        const Row& row = Rows[index];
        const QString folder =
            row.inDownloadFolder ? settings_.folder() + QStringLiteral("/Download") : settings_.folder();
        Verify_Dir(folder);
        // Over a file of the same name in another letter case, which is the one the
        // program folder's look-ups find.
        FTP.setLocalFile(FileNameMatch::resolve(folder + QLatin1Char('/') + QLatin1String(row.file)));
        FTP.setRemoteFile(QLatin1String(row.file));
        FTP_Busy = true;
        transferred_ = false;
        sizeAnswer_ = 0;
        sizeAsked_ = false;
        if (!FTP.setAction(FtpClient::Download)) {
            FTP_Busy = false;
            return false;
        }
        while (FTP_Busy)
            events_.pass();
        if (transferred_) {
            receive_.Show_Receive(QStringLiteral("SYS:Download Complete - ") + FTP.LocalFile());
            if (index == 0)
                users.Import_Users_List();
        }
    }
    return FTP.setAction(FtpClient::Logoff);
}

void DownloadTool::FTP_PITrail(int direction, const QString& message)
{
    if (direction == FtpClient::Client) {
        sizeAsked_ = message.startsWith(QLatin1String("SIZE "), Qt::CaseInsensitive);
        if (sizeAsked_)
            sizeAnswer_ = 0;
        return;
    }
    // The answer to SIZE: "213 <bytes>".
    if (sizeAsked_) {
        sizeAsked_ = false;
        if (message.startsWith(QLatin1String("213 "))) {
            const double size = leadingNumber(message.mid(4));
            sizeAnswer_ = size > 0 && size < 9e18 ? roundHalfEven(size) : 0;
        }
        return;
    }
    if (!message.startsWith(QLatin1String("150")) && !message.startsWith(QLatin1String("125")))
        return;
    const qsizetype open = message.indexOf(QLatin1Char('('));
    const QString after = open < 0 ? QString() : message.mid(open + 1).trimmed();
    const QString word = after.section(QLatin1Char(' '), 0, 0).trimmed();
    const double size = leadingNumber(word);
    FTP_File_Size = std::fabs(size) < 9e18 ? roundHalfEven(size) : 0;
    if (FTP_File_Size == 0)
        FTP_File_Size = sizeAnswer_;
    sizeAnswer_ = 0; // each answer serves the one transfer it came before
    const qint64 units = roundHalfEven(double(FTP_File_Size) / 100.0);
    FTP_Progress_Max = int(std::clamp<qint64>(units, 0, INT_MAX));
    Prg.setRange(0, FTP_Progress_Max);
}

// The division cuts off the fraction: 1234567 bytes set the bar to 12345, one short of a maximum
// rounded up to 12346.
void DownloadTool::FTP_Transfer(qint64 bytesTransferred, const QString&)
{
    // A value above the bar's maximum is not taken.
    if (bytesTransferred >= 0 && bytesTransferred / 100 <= INT_MAX)
        Prg.setValue(int(bytesTransferred / 100));
}

void DownloadTool::FTP_EndTransfer()
{
    FTP_Busy = false;
    transferred_ = true;
    atRest();
}

void DownloadTool::FTP_Error(int, const QString&)
{
    FTP_Busy = false;
    atRest();
}

void DownloadTool::atRest()
{
    Prg.setValue(0);
    // A bar without a known end would go on moving.
    if (Prg.max() <= Prg.min())
        Prg.setRange(0, 100);
}

void DownloadTool::Unload_Download()
{
    FTP_Busy = false;
    // Aborts a running transfer (its temporary file removed) and ends the session.
    FTP.setWinsockLoaded(false);
    atRest();
}

int DownloadTool::Remove_Stale_Parts(const QString& folder)
{
    int removed = 0;
    for (const Row& row : Rows) {
        const QDir dir(row.inDownloadFolder ? folder + QStringLiteral("/Download") : folder);
        const QString file = QLatin1String(row.file);
        // Ordinary files only: a link or a folder of such a name is none the download made.
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            if (isPartOf(entry.fileName(), file) && QFile::remove(entry.filePath()))
                ++removed;
    }
    return removed;
}

void DownloadTool::Verify_Dir(const QString& aPathName)
{
    if (QFileInfo::exists(aPathName))
        return;
    QDir().mkdir(aPathName);
}
