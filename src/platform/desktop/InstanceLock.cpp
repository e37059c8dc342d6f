/*
 * Takes the one-copy lock of a program folder with flock. acquire() tries the lock file in the
 * folder first and goes to runtimePath() only when the folder refuses a new file. Both attempts
 * run through lockFile(), which on success stores the descriptor and path and otherwise leaves the
 * reason.
 */
#include "platform/desktop/InstanceLock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// O_CLOEXEC matters for the lock: flock belongs to the open file, so a started program that
// inherited the descriptor would keep the lock after this process ends.
int openRetrying(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The folder refuses a new file: the lock goes elsewhere.
bool refusesNewFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

InstanceLock::InstanceLock(QString folder, QString runtimeDir)
    : folder_(std::move(folder)), runtimeDir_(std::move(runtimeDir))
{
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the lock
}

QString InstanceLock::path() const
{
    return used_.isEmpty() ? folder_ + QLatin1Char('/') + QLatin1String(FileName) : used_;
}

QString InstanceLock::runtimePath() const
{
    // The canonical path resolves symbolic links, so copies started through different routes to
    // one folder get the same key.
    const QString canonical = QFileInfo(folder_).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    const QString dir = runtimeDir_.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                            : runtimeDir_;
    if (dir.isEmpty())
        return QString();
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex();
    return dir + QStringLiteral("/quorvn32-") + QString::fromLatin1(key.left(32)) + QStringLiteral(".lock");
}

bool InstanceLock::acquire()
{
    if (fd_ >= 0)
        return true;
    heldElsewhere_ = false;
    reason_.clear();
    used_.clear();

    // With used_ cleared, path() gives the file in the folder again.
    const QString inFolder = path();
    int error = lockFile(inFolder, 0644);
    if (error == 0)
        return true;
    // Other errors, such as ENOENT for a missing folder or EWOULDBLOCK for a held lock, are final.
    // Without a runtime path the reason from the first attempt stands.
    if (refusesNewFile(error) && QFileInfo(folder_).isDir()) {
        if (const QString elsewhere = runtimePath(); !elsewhere.isEmpty())
            return lockFile(elsewhere, 0600) == 0;
    }
    return false;
}

int InstanceLock::lockFile(const QString& where, unsigned mode)
{
    const QByteArray file = QFile::encodeName(where);
    // An existing lock file is only opened: flock needs no write access, and a
    // second copy must leave the folder exactly as it found it.
    int fd = openRetrying(file, O_RDONLY | O_NOCTTY);
    // Without O_EXCL, two copies that both find the file missing open the same one, and flock
    // decides between them.
    if (fd < 0 && errno == ENOENT)
        fd = openRetrying(file, O_RDWR | O_CREAT | O_NOCTTY, mode_t(mode));
    if (fd < 0) {
        const int error = errno;
        fail(QStringLiteral("cannot open the lock file"), where, error);
        return error;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close() may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            heldElsewhere_ = true;
            reason_ = QStringLiteral("another copy of the program runs in %1").arg(folder_);
        } else {
            fail(QStringLiteral("cannot lock"), where, error);
        }
        return error;
    }
    fd_ = fd;
    used_ = where;
    return 0;
}

void InstanceLock::fail(const QString& what, const QString& file, int error)
{
    reason_ = QStringLiteral("%1 %2: %3").arg(what, file, QString::fromLocal8Bit(std::strerror(error)));
}
