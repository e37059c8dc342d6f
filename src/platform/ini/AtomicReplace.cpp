/*
 * Replaces a file by writing a temporary neighbour and renaming it over the target. The order in
 * write() carries the guarantee: permissions, data, fsync, close, rename, then a sync of the
 * folder. Failures before the rename completes go through one lambda that removes the temporary
 * file and turns errno into the returned text.
 */
#include "platform/ini/AtomicReplace.h"

#include "platform/ini/FileNameMatch.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(const QString& what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take fewer bytes than asked; the loop goes on with the rest.
        data += n;
        left -= n;
    }
    return true;
}

// A failed sync of the folder leaves the new file in place; the data itself was
// synced already, so it is not reported.
void syncFolder(const QByteArray& folder)
{
    // A rename changes the folder's entries, so the folder needs its own fsync to make the new
    // name durable.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

QString AtomicReplace::write(const QString& path, const QByteArray& bytes)
{
    const QString folder = FileNameMatch::folderOf(path);
    const QString name = FileNameMatch::nameOf(path);
    const QByteArray target = QFile::encodeName(path);

    struct stat old {};
    const bool hadOld = ::stat(target.constData(), &old) == 0;

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        temp = QFile::encodeName(folder + QStringLiteral("/.") + name + QLatin1Char('.') + suffix +
                                 QStringLiteral(".tmp"));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses a name already in use, and only that case is worth another random suffix.
        if (fd < 0 && errno != EEXIST)
            return systemError(QStringLiteral("cannot create a temporary file in ") + folder, errno);
    }
    if (fd < 0)
        return QStringLiteral("cannot create a temporary file in ") + folder;

    auto fail = [&](const QString& what) {
        // Saved first, because close() and unlink() may overwrite errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        return systemError(what, error);
    };
    // The mask strips the file type: 0100640 becomes 0640. fchmod() is not subject to the umask,
    // unlike the mode given to open().
    if (hadOld && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(QStringLiteral("cannot keep the permissions of ") + name);
    if (!writeAll(fd, bytes))
        return fail(QStringLiteral("cannot write ") + name);
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("cannot flush ") + name + QStringLiteral(" to disk"));
    const int closed = ::close(fd);
    // Keeps the lambda from closing the descriptor a second time.
    fd = -1;
    if (closed != 0)
        return fail(QStringLiteral("cannot write ") + name);
    if (::rename(temp.constData(), target.constData()) != 0)
        return fail(QStringLiteral("cannot replace ") + name);
    syncFolder(QFile::encodeName(folder));
    return {};
}

QString AtomicReplace::move(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return systemError(QStringLiteral("cannot rename ") + FileNameMatch::nameOf(from), errno);
    syncFolder(QFile::encodeName(FileNameMatch::folderOf(to)));
    return {};
}
