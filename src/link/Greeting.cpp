/*
 * Sends the caller a run of link messages, reading each device's state as its line is built, then
 * the lines of the welcome file. The greeting goes over the link, while the notice of a shortened
 * file goes to the local receive list. Admission starts it after its answer step, and no send's
 * result is looked at, so the sequence runs to its end.
 */
#include "link/Greeting.h"

#include "link/CallerSwitches.h"
#include "link/LinkBoxes.h"
#include "link/LinkConnections.h"
#include "link/TncAccess.h"
#include "platform/ini/ProfileLines.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/Version.h"

Greeting::Greeting(LinkBoxes& boxes, LinkConnections& link, const CallerSwitches& switches,
                   const Settings& settings, ReceiveList& receive, const TncAccess& tnc)
    : boxes_(boxes), link_(link), switches_(switches), settings_(settings), receive_(receive), tnc_(tnc)
{
}

void Greeting::Send_Welcome()
{
    link_.Send_Link_Message(QStringLiteral("CONNECTED TO QUORVANE"));
    link_.Send_Link_Message(switches_.Attended.value() == CheckBox::Checked
                                ? QStringLiteral("INFO:QUORVANE ATTENDED")
                                : QStringLiteral("INFO:QUORVANE NOT ATTENDED"));
    link_.Send_Link_Message(RAD_Open() ? QStringLiteral("INFO:REMOTE RADIO AVAILABLE")
                                       : QStringLiteral("INFO:REMOTE RADIO NOT AVAILABLE"));
    if (tnc_.open()) {
        // The TNC has the caller's call sign before the caller hears of the TNC.
        tnc_.Give_Call_Sign(boxes_.CallSign[0].text());
        link_.Send_Link_Message(QStringLiteral("INFO:REMOTE TNC AVAILABLE"));
    } else {
        link_.Send_Link_Message(QStringLiteral("INFO:REMOTE TNC NOT AVAILABLE"));
    }
    link_.Send_Link_Message(DTMF_Avail() ? QStringLiteral("INFO:REMOTE DTMF AVAILABLE")
                                         : QStringLiteral("INFO:REMOTE DTMF NOT AVAILABLE"));
    // Box 1 holds the station's own call sign; box 0, used for the TNC above, holds the caller's.
    link_.Send_Link_Message(QStringLiteral("INFO:You have connected to:") + boxes_.CallSign[1].text());
    link_.Send_Link_Message(QStringLiteral("INFO:Please remember to Id as appropriate."));
    link_.Send_Link_Message(QStringLiteral("INFO:Quorvane - Version:") + Version::text());
    Send_Welcome_File();
}

void Greeting::Send_Welcome_File()
{
    // The file is found without regard to the case of its name, as the INI files are.
    const ProfileLines::Result file =
        ProfileLines::read(settings_.path(QStringLiteral("WELCOME.TXT")), MaxFileLines, MaxFileBytes);
    // Any status but Read ends the greeting here quietly: the caller gets no file lines and the
    // operator no notice.
    if (file.status != ProfileLines::Status::Read)
        return;
    // The cut leaves room for the prefix: 2043 characters of text plus the 5 of "INFO:" make at
    // most 2048. An empty line still goes out, as the bare prefix.
    for (const QString& line : file.lines)
        link_.Send_Link_Message(QStringLiteral("INFO:") + line.left(MaxFileLineChars));
    if (file.truncated)
        receive_.Show_Receive(
            QStringLiteral("SYS:WELCOME.TXT sent in part: only its first %1 lines (%2 bytes) are sent")
                .arg(MaxFileLines)
                .arg(MaxFileBytes));
}
