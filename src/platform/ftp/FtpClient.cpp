/*
 * Runs an FTP session through libcurl, driven by the action codes of setAction(). Logon and logoff
 * run the control handle to its end while events go on; a download is only started there and
 * finishes in downloadDone(). Both kinds of handle share one multi handle, whose connection stays
 * open between them. A download is written to a temporary file that takes the target's name only
 * when complete. Progress, the control dialogue and the outcome go out as signals, while a refused
 * action leaves its text in error_.
 */
#include "platform/ftp/FtpClient.h"

#include "platform/core/EventPass.h"
#include "platform/core/SystemError.h"
#include "platform/core/TemporaryName.h"
#include "platform/curl/CurlHost.h"
#include "platform/curl/CurlMulti.h"

#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The temporary file must lie in the target's folder, because rename() cannot cross file systems.
// "a.txt" gives ".", "/a.txt" gives "/" and "/tmp/a.txt" gives "/tmp".
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}
} // namespace

FtpClient::FtpClient(EventPass& events, int stallSeconds, QObject* parent)
    : QObject(parent), events_(events), stallSeconds_(stallSeconds)
{
}

FtpClient::~FtpClient()
{
    endSession();
}

bool FtpClient::fail(const QString& why)
{
    error_ = why;
    return false;
}

bool FtpClient::downloading() const
{
    return download_ && multi_ && multi_->running(download_.get());
}

// Unloading ends the session, with any download in it, and drops the stored password. Loading only
// lets setAction() work; it does not log on.
bool FtpClient::setWinsockLoaded(bool on)
{
    error_.clear();
    if (!on) {
        endSession();
        password_.fill(QLatin1Char('\0'));
        password_.clear();
    }
    loaded_ = on;
    return true;
}

bool FtpClient::setAction(int action)
{
    error_.clear();
    if (!loaded_)
        return fail(QStringLiteral("The socket layer is not loaded"));
    switch (action) {
    case Idle:
        return true;
    // Succeeds also when no download is running.
    case Abort:
        abortDownload();
        return true;
    case Logon:
        return logon();
    case Logoff:
        return logoff();
    case Download:
        return startDownload();
    default:
        return fail(QStringLiteral("Action %1 is not supported").arg(action));
    }
}

// Encodes each part on its own, so the slashes stay separators while blanks, "?" or "#" in a name
// are escaped. "/pub/a b.txt" splits into "", "pub" and "a b.txt"; the leading empty part adds
// nothing, and the result is "/pub/a%20b.txt". "/" yields only empty parts and gets its slash from
// the check after the loop.
QByteArray FtpClient::url(const QString& path) const
{
    QByteArray encoded;
    for (const QString& part : path.split(QLatin1Char('/')))
        encoded += (encoded.isEmpty() && part.isEmpty() ? QByteArray() : QByteArray("/")) +
                   QUrl::toPercentEncoding(part);
    if (!encoded.startsWith('/'))
        encoded.prepend('/');
    return "ftp://" + host_.trimmed().toUtf8() + encoded;
}

// The caller owns the handle. libcurl copies the address, user and password, so these may be
// temporaries, but it keeps the pointers to detail_ and this, so the handle must not outlive the
// object.
CURL* FtpClient::newHandle(const QByteArray& address)
{
    CURL* easy = curl_easy_init();
    if (!easy)
        return nullptr;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail_);
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    const QByteArray user = user_.toUtf8();
    const QByteArray password = password_.toUtf8();
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(stallSeconds_));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(stallSeconds_));
    // Limits silence, not total time: with stallSeconds_ at 30, a transfer ends after about 30
    // seconds below one byte per second, while a slow one that keeps moving may run for hours.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(stallSeconds_));
    // libcurl calls the debug function only in verbose mode; without it trail() would get nothing.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &FtpClient::onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    return easy;
}

bool FtpClient::logon()
{
    // A new logon drops the previous session and its download, even if the host then proves
    // invalid.
    endSession();
    const QString host = host_.trimmed();
    if (const QString why = CurlHost::check(host); !why.isEmpty())
        return fail(why);
    multi_ = std::make_unique<CurlMulti>();
    control_.reset(newHandle(url(QStringLiteral("/"))));
    if (!control_)
        return fail(QStringLiteral("Out of memory"));
    // Logs on and stops: the connection stays in the session for the downloads.
    curl_easy_setopt(control_.get(), CURLOPT_NOBODY, 1L);
    if (!runControl()) {
        endSession();
        return false;
    }
    return true;
}

bool FtpClient::logoff()
{
    if (!multi_ || !control_)
        return fail(QStringLiteral("Not logged on"));
    abortDownload();
    // QUIT as a command of the session, so that the goodbye is no wait of its own.
    const CurlList quit(curl_slist_append(nullptr, "QUIT"));
    curl_easy_setopt(control_.get(), CURLOPT_QUOTE, quit.get());
    const bool said = runControl();
    // libcurl keeps a pointer to the list, not a copy, so the option is cleared before the list
    // goes out of scope.
    curl_easy_setopt(control_.get(), CURLOPT_QUOTE, nullptr);
    endSession();
    return said;
}

bool FtpClient::runControl()
{
    // libcurl fills the buffer only on some errors; text left from an earlier run would be taken
    // for this one's.
    detail_[0] = '\0';
    // A handler nested in the wait may end the session (WinsockLoaded false).
    const std::optional<CURLcode> result = multi_->perform(control_.get(), events_);
    if (!result)
        return fail(QStringLiteral("The session was closed"));
    if (*result != CURLE_OK)
        return fail(CurlMulti::describe(*result, detail_));
    return true;
}

bool FtpClient::startDownload()
{
    if (!multi_)
        return fail(QStringLiteral("Not logged on"));
    if (downloading())
        return fail(QStringLiteral("A download is running"));
    if (remoteFile_.trimmed().isEmpty())
        return fail(QStringLiteral("No remote file is named"));
    const QString folder = folderOf(localFile_);
    const QString name = localFile_.mid(localFile_.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return fail(QStringLiteral("No local file is named"));
    // Fixed at the start, so that a change of localFile_ during the transfer does not move the
    // target.
    finalPath_ = QFile::encodeName(localFile_);
    // O_EXCL never opens an existing file, so a name already taken just leads to another, up to 16
    // times. Any other error would repeat with each name and ends the attempt at once.
    for (int attempt = 0; attempt < 16 && partFd_ < 0; ++attempt) {
        partPath_ = QFile::encodeName(folder + QLatin1Char('/') +
                                      TemporaryName::make(name, QLatin1StringView("part")));
        partFd_ = ::open(partPath_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (partFd_ < 0 && errno != EEXIST)
            return fail(systemError(QStringLiteral("Cannot write in ") + folder, errno));
    }
    if (partFd_ < 0)
        return fail(QStringLiteral("Cannot write in ") + folder);

    download_.reset(newHandle(url(remoteFile_.trimmed())));
    if (!download_) {
        discardPart();
        return fail(QStringLiteral("Out of memory"));
    }
    CURL* easy = download_.get();
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FtpClient::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &FtpClient::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    received_ = 0;
    writeFailed_ = false;
    detail_[0] = '\0';
    if (!multi_->add(easy, [this](CURLcode r) { downloadDone(int(r)); })) {
        download_.reset();
        discardPart();
        return fail(QStringLiteral("Cannot start the download"));
    }
    return true;
}

// Turns the finished transfer into the target file or an error. The data is flushed before the
// rename, so the target's name never moves to contents not yet on disk, and an existing target
// stays untouched until then.
void FtpClient::downloadDone(int code)
{
    const auto result = CURLcode(code);
    QString failure;
    if (writeFailed_)
        failure = systemError(QStringLiteral("Cannot write ") + localFile_, errno);
    else if (result != CURLE_OK)
        failure = CurlMulti::describe(result, detail_);
    else if (::fsync(partFd_) != 0)
        failure = systemError(QStringLiteral("Cannot flush ") + localFile_, errno);
    if (failure.isEmpty()) {
        const int closed = ::close(partFd_);
        // Cleared before the rename is judged: if that fails, discardPart() still removes the file
        // by its path but does not close the descriptor twice.
        partFd_ = -1;
        if (closed != 0 || ::rename(partPath_.constData(), finalPath_.constData()) != 0)
            failure = systemError(QStringLiteral("Cannot replace ") + localFile_, errno);
    }
    if (!failure.isEmpty())
        discardPart();
    partPath_.clear();
    // Out of the multi handle already; its connection stays in the session.
    download_.reset();
    // The signals come last, when the download's state is gone, so a handler that calls
    // setAction() finds no download running.
    if (failure.isEmpty()) {
        Q_EMIT EndTransfer();
    } else {
        // A failed flush or rename follows a transfer that libcurl calls successful, hence -1. A
        // failed write carries libcurl's own write error, caused by the 0 from onWrite().
        Q_EMIT Error(result == CURLE_OK ? -1 : int(result), failure);
    }
}

void FtpClient::discardPart()
{
    if (partFd_ >= 0)
        ::close(partFd_);
    partFd_ = -1;
    if (!partPath_.isEmpty())
        ::unlink(partPath_.constData());
    partPath_.clear();
}

void FtpClient::abortDownload()
{
    if (!download_)
        return;
    // The handle leaves the multi handle before it is freed, and the part file is closed only when
    // onWrite() can no longer be called for it.
    if (multi_)
        multi_->remove(download_.get());
    download_.reset();
    discardPart();
}

void FtpClient::endSession()
{
    abortDownload();
    if (multi_ && control_)
        multi_->remove(control_.get());
    // The connections go with the multi handle, which says QUIT.
    multi_.reset();
    control_.reset();
    // A half line left here would otherwise be joined to the first line of the next session.
    trailLines_[0].clear();
    trailLines_[1].clear();
}

// libcurl's pieces need not match lines, so each direction gathers its own. The password command
// is masked before the signal: "pass abc" goes out as "PASS ********", while "PASV" does not match
// and is shown as it is.
void FtpClient::trail(int direction, const char* data, size_t size)
{
    trailLines_[direction].add(data, size, [this, direction](const QByteArray& line) {
        const QByteArray shown =
            direction == Client && line.toUpper().startsWith("PASS") ? "PASS ********" : line;
        Q_EMIT PITrail(direction, QString::fromUtf8(shown.left(MaxTrailLine)));
    });
}

int FtpClient::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    auto* ftp = static_cast<FtpClient*>(self);
    if (type == CURLINFO_HEADER_OUT)
        ftp->trail(Client, data, size);
    else if (type == CURLINFO_HEADER_IN)
        ftp->trail(Server, data, size);
    return 0;
}

int FtpClient::onProgress(void* self, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* ftp = static_cast<FtpClient*>(self);
    // libcurl also calls this when no new bytes came, so only a changed count is signalled. A
    // return value other than 0 would abort the transfer.
    if (now != ftp->received_) {
        ftp->received_ = now;
        Q_EMIT ftp->Transfer(qint64(now), QString());
    }
    return 0;
}

size_t FtpClient::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* ftp = static_cast<FtpClient*>(self);
    const size_t total = size * count;
    size_t written = 0;
    // write() may take less than offered: if 10000 of 16384 bytes go out, the next round offers
    // the remaining 6384 from offset 10000. libcurl expects the full count back and treats any
    // other as failure.
    while (written < total) {
        const ssize_t n = ::write(ftp->partFd_, data + written, total - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ftp->writeFailed_ = true;
            return 0; // ends the transfer with a write error
        }
        written += size_t(n);
    }
    return total;
}
