#include "platform/desktop/InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

InstanceLock::InstanceLock(QString folder) : folder_(std::move(folder)) {}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the lock
}

QString InstanceLock::path() const
{
    return folder_ + QLatin1Char('/') + QLatin1String(FileName);
}

bool InstanceLock::acquire()
{
    if (fd_ >= 0)
        return true;
    heldElsewhere_ = false;
    reason_.clear();

    const QByteArray file = QFile::encodeName(path());
    // An existing lock file is only opened: flock needs no write access, and a
    // second copy must leave the folder exactly as it found it.
    int fd = openRetrying(file, O_RDONLY | O_NOCTTY);
    if (fd < 0 && errno == ENOENT)
        fd = openRetrying(file, O_RDWR | O_CREAT | O_NOCTTY, 0644);
    if (fd < 0) {
        fail(QStringLiteral("cannot open the lock file"), errno);
        return false;
    }

    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            heldElsewhere_ = true;
            reason_ = QStringLiteral("another copy of the program runs in %1").arg(folder_);
        } else {
            fail(QStringLiteral("cannot lock"), error);
        }
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::fail(const QString& what, int error)
{
    reason_ = QStringLiteral("%1 %2: %3").arg(what, path(), QString::fromLocal8Bit(std::strerror(error)));
}
