#pragma once

#include "platform/curl/CurlHandle.h"
#include "platform/curl/CurlTraceLines.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class CurlMulti;
class EventPass;

// The FTP component: log on to one server, fetch files, log off, by libcurl on the
// Qt event loop.
// - Logon (2) and Logoff (3) have finished when setAction returns (it runs event
//   passes meanwhile); Download (4) starts the transfer and returns: the transfer
//   then moves on whenever the event loop runs, and ends with EndTransfer (the file
//   is in place) or with Error (nothing is in place). Abort (1) stops a download.
// - Every assignment that fails returns false; error() then describes it in one line.
// - RemoteHost is a host name or address, optionally ":port" (default 21). RemoteFile
//   is a path relative to the login folder. The transfer is binary (passive mode).
// - LocalFile is written through a temporary file in its folder (".<name>.<random>
//   .part"), flushed to disk and renamed over LocalFile when the transfer is complete;
//   a failed or aborted transfer removes it, so LocalFile is never left half written.
// - PITrail carries every command sent (direction Client) and every reply line
//   received (direction Server); the password of "PASS" is never in it.
// - Transfer carries the running byte count of a download, EndTransfer its end.
// - The signals are emitted on this thread from inside the event loop; their handlers
//   must not assign properties or actions of this component.
// - A server that stops answering ends the step after the stall time (an error).
// - WinsockLoaded false ends the session (a running download is aborted).
class FtpClient : public QObject {
    Q_OBJECT
public:
    enum Action : int { Idle = 0, Abort = 1, Logon = 2, Logoff = 3, Download = 4 };
    enum Direction : int { Client = 0, Server = 1 };
    static constexpr qsizetype MaxTrailLine = 2048;

    explicit FtpClient(EventPass& events, int stallSeconds = 60, QObject* parent = nullptr);
    ~FtpClient() override;

    bool setWinsockLoaded(bool on);
    bool WinsockLoaded() const { return loaded_; }
    void setRemoteHost(const QString& host) { host_ = host; }
    void setUser(const QString& user) { user_ = user; }
    // Kept only in memory, for the session.
    void setPassword(const QString& password) { password_ = password; }
    void setLocalFile(const QString& path) { localFile_ = path; }
    const QString& LocalFile() const { return localFile_; }
    void setRemoteFile(const QString& path) { remoteFile_ = path; }

    bool setAction(int action);
    const QString& error() const { return error_; }
    bool downloading() const;

Q_SIGNALS:
    void Error(int ErrorCode, const QString& Description);
    void PITrail(int Direction, const QString& Message);
    void Transfer(qint64 BytesTransferred, const QString& Text);
    void EndTransfer();

private:
    bool fail(const QString& why);
    bool logon();
    bool logoff();
    // Runs a step of the control handle to its end, letting events run.
    bool runControl();
    bool startDownload();
    void downloadDone(int result);
    void endSession();
    void abortDownload();
    void discardPart();
    CURL* newHandle(const QByteArray& url);
    QByteArray url(const QString& path) const;
    void trail(int direction, const char* data, size_t size);

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);

    EventPass& events_;
    int stallSeconds_;
    bool loaded_ = false;
    QString host_, user_, password_, localFile_, remoteFile_;
    QString error_;
    std::unique_ptr<CurlMulti> multi_;
    CurlEasy control_;  // the logon's handle; its connection serves the downloads
    CurlEasy download_; // the running download, if any
    char detail_[CURL_ERROR_SIZE] = {};
    CurlTraceLines trailLines_[2] = {CurlTraceLines(MaxTrailLine), CurlTraceLines(MaxTrailLine)};
    int partFd_ = -1;
    QByteArray partPath_;
    QByteArray finalPath_;
    qint64 received_ = 0;
    bool writeFailed_ = false;
};
