#include "platform/ini/FileAppend.h"

#include "platform/core/SystemError.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/WriteAll.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    int failure = writeAll(fd, bytes);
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
