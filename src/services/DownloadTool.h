#pragma once

#include "platform/core/Button.h"
#include "platform/core/Control.h"
#include "platform/core/Label.h"
#include "platform/core/Slider.h"
#include "platform/ftp/FtpClient.h"
#include "services/UpdateAccount.h"
#include "services/UsersListImport.h"

#include <QObject>

#include <functional>

class Dialogs;
class EventPass;
class MousePointer;
class ReceiveList;
class Settings;

// The "Download" tab: three buttons in the frame Frm1 fetch the users list into the
// program folder (and offer its import), or the archive or the program into its
// "Download" folder, from the update server by FTP; the bar Prg shows the progress
// in units of 100 bytes.
// - A click disables the frame until that download has ended; the download waits by
//   event passes, so handlers run nested in FTP_Bn_Click.
// - The bar's maximum is the size of the reply that opens the transfer ("150", or
//   "125" on a data connection already open) in units of 100 bytes (a 32-bit number,
//   so sizes past the 16-bit range keep a working bar). A reply that names no size
//   takes the server's answer to the SIZE command that came before it; with neither
//   the maximum is 0, which the window shows as a bar without a known end. At the end
//   of every transfer, completed or failed, the bar is back at rest: value 0, and a
//   maximum of 0 becomes the resting range 0 to 100 again.
// - A transfer that ends with an error shows nothing and imports nothing; the file
//   then is not in place (the FTP component writes through a temporary file).
// - The account comes from UpdateAccount each click; its password is never shown,
//   logged or stored. A refused password file stops the click before the logon: the
//   reason (the file's name, never its contents) goes to the receive list and the
//   error log, and the buttons stay enabled.
class DownloadTool : public QObject {
    Q_OBJECT
public:
    using AccountSource = std::function<UpdateAccount()>;

    DownloadTool(Settings& settings, ReceiveList& receive, Dialogs& dialogs, EventPass& events,
                 MousePointer& pointer, AccountSource account = &UpdateAccount::fromEnvironment);

    Control Frm1;
    Label Lbl10;
    Button FTP_Bn[3]{Button(QStringLiteral("Updated Users List")), Button(QStringLiteral("Updated Zip File")),
                     Button(QStringLiteral("Updated EXE File"))};
    ProgressBar Prg{0, 100};
    FtpClient FTP;
    UsersListImport users;

    bool FTP_Busy = false;
    qint64 FTP_File_Size = 0;
    int FTP_Progress_Max = 0;

    void FTP_Bn_Click(int index);
    void FTP_PITrail(int direction, const QString& message);
    void FTP_Transfer(qint64 bytesTransferred, const QString& text);
    void FTP_EndTransfer();
    void FTP_Error(int errorCode, const QString& description);
    // Creates the folder (one level) unless a folder or file of that name exists.
    static void Verify_Dir(const QString& aPathName);
    // The start-up step: removes the temporary files (".<name>.<random>.part", see
    // FtpClient) that downloads of the three files left when the program was killed
    // in the middle of one, each in its own folder (the program folder, or its
    // "Download" folder), whatever the letter case of the name. Only ordinary files
    // of that form go; only while no other copy can use the folder (the one-copy lock
    // held). Returns how many were removed.
    static int Remove_Stale_Parts(const QString& folder);
    // The unload step: a running download ends at once, its temporary file removed,
    // and the session is closed. May run nested inside FTP_Bn_Click, whose wait then
    // ends without a line.
    void Unload_Download();

private:
    bool download(int index, UpdateAccount& account);
    void atRest();

    Settings& settings_;
    ReceiveList& receive_;
    EventPass& events_;
    AccountSource account_;
    bool transferred_ = false;
    // The size the server gave for SIZE (0: none), and whether its answer is awaited.
    qint64 sizeAnswer_ = 0;
    bool sizeAsked_ = false;
};
