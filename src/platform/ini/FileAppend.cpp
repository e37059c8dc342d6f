#include "platform/ini/FileAppend.h"

#include "platform/ini/FileNameMatch.h"

#include <QFile>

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
} // namespace

FileAppend::Result FileAppend::write(const QString& path, qint64 expectedSize, const QByteArray& bytes,
                                     QString& error)
{
    error.clear();
    const QString name = FileNameMatch::nameOf(path);
    // Non-blocking, so that a FIFO put in the file's place cannot hang the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = systemError(QStringLiteral("cannot write ") + name, errno);
        return Result::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != expectedSize) {
        ::close(fd);
        return Result::Changed;
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int failure = 0;
    while (left > 0 && failure == 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0 && errno != EINTR)
            failure = errno;
        else if (n > 0) {
            data += n;
            left -= n;
        }
    }
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (failure != 0) {
        // What went in of the bytes goes out again: the file stays as it was.
        if (::ftruncate(fd, expectedSize) == 0)
            ::fsync(fd);
        ::close(fd);
        error = systemError(QStringLiteral("cannot write ") + name, failure);
        return Result::Failed;
    }
    // The bytes are on disk already: a failing close loses nothing.
    ::close(fd);
    return Result::Appended;
}
