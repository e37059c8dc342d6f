/*
 * Keeps parsed files in memory and decides at each load whether a copy still matches the disk. A
 * matching identity gives the copy back, a recent time stamp forces a read and a comparison of the
 * bytes, and anything else is parsed anew. Callers get a pointer into the cache and may change the
 * file there; they must then report the save with written or appended, or drop the entry with
 * forget. clock_ counts loads and so orders the entries by last use.
 */
#include "platform/ini/ProfileCache.h"

#include "platform/core/SystemError.h"
#include "platform/ini/ProfileText.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString readError(const QString& path, int error)
{
    return systemError(QStringLiteral("cannot read ") + path, error);
}

QString tooLarge(const QString& path)
{
    return path + QStringLiteral(" is larger than %1 MiB").arg(ProfileText::MaxFileBytes / (1024 * 1024));
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};
} // namespace

ProfileCache::Read ProfileCache::readFile(const QString& path)
{
    Read result;
    // Non-blocking, so that a FIFO in the file's place cannot hang the open.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0 || !FileIdentity::ofDescriptor(fd.get(), result.identity)) {
        result.error = readError(path, errno);
        return result;
    }
    // Tested on the open descriptor, so the file judged is the very one read, even if the path is
    // renamed meanwhile.
    if (!S_ISREG(result.identity.mode)) {
        result.error = path + QStringLiteral(" is not a regular file");
        return result;
    }
    if (result.identity.size > ProfileText::MaxFileBytes) {
        result.error = tooLarge(path);
        return result;
    }
    // Read to the end, but never more than the bound (the file may grow meanwhile).
    QByteArray& bytes = result.bytes;
    // The spare byte lets an unchanged file end without growing the buffer: 100 bytes are read
    // into 101, and the next read returns 0.
    bytes.resize(qsizetype(result.identity.size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // A full buffer larger than the bound proves the file too long. Growth stops at the
            // bound plus one, so no more than that is ever read.
            if (bytes.size() > ProfileText::MaxFileBytes) {
                result.error = tooLarge(path);
                return result;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, ProfileText::MaxFileBytes + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = readError(path, errno);
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    FileIdentity after;
    result.steady = FileIdentity::ofDescriptor(fd.get(), after) && after == result.identity &&
                    got == qsizetype(result.identity.size);
    return result;
}

bool ProfileCache::isRacy(const FileIdentity& identity)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    // A time in the future gives a negative age and counts as racy too. An age of half a second,
    // 500000000, is below the window; three seconds is not.
    return nowNs - identity.modifiedNs < RacyWindowNs;
}

ProfileCache::Entry& ProfileCache::fresh(const QString& path)
{
    // Erased first, so renewing a path at the limit pushes out no other file.
    entries_.erase(path);
    while (entries_.size() >= MaxFiles) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        entries_.erase(oldest);
    }
    Entry& entry = entries_[path];
    entry.used = clock_;
    return entry;
}

ProfileCache::Loaded ProfileCache::load(const QString& path)
{
    ++clock_;
    FileIdentity now;
    if (!FileIdentity::ofPath(path, now)) {
        // Only these two errors mean there is no file; with others its contents are unknown, and
        // calling it empty could lead to its being overwritten.
        if (errno != ENOENT && errno != ENOTDIR) {
            const QString error = readError(path, errno);
            forget(path);
            return {nullptr, false, error};
        }
        const auto it = entries_.find(path);
        Entry& entry = (it != entries_.end() && !it->second.exists) ? it->second : fresh(path);
        entry.used = clock_;
        return {&entry.file, false, {}};
    }

    const auto it = entries_.find(path);
    const bool known = it != entries_.end() && it->second.exists && it->second.identity == now;
    if (known && !it->second.racy) {
        it->second.used = clock_;
        return {&it->second.file, true, {}};
    }

    Read read = readFile(path);
    if (!read.error.isEmpty()) {
        forget(path);
        return {nullptr, false, read.error};
    }
    // Equal bytes keep the parsed file. Once the time stamp has left the window, racy turns false
    // here and later loads need no read.
    if (known && read.steady && read.identity == now && it->second.file.serializesTo(read.bytes)) {
        it->second.racy = isRacy(now);
        it->second.used = clock_;
        return {&it->second.file, true, {}};
    }
    Entry& entry = fresh(path);
    entry.exists = true;
    // A file that changed while it was read is parsed, but checked again next time.
    entry.identity = read.steady ? read.identity : FileIdentity{};
    entry.racy = isRacy(read.identity);
    entry.file = ProfileFile::parse(read.bytes);
    return {&entry.file, true, {}};
}

void ProfileCache::written(const QString& path, const QByteArray& bytes)
{
    const auto it = entries_.find(path);
    if (it == entries_.end())
        return;
    FileIdentity identity;
    // Another size means the path no longer holds these bytes, so the next load must read it.
    if (!FileIdentity::ofPath(path, identity) || identity.size != bytes.size()) {
        entries_.erase(it);
        return;
    }
    it->second.exists = true;
    it->second.identity = identity;
    it->second.racy = isRacy(identity);
    it->second.file.rebase(bytes);
}

void ProfileCache::appended(const QString& path)
{
    const auto it = entries_.find(path);
    if (it == entries_.end())
        return;
    FileIdentity identity;
    // The caller has already added the line to the parsed file: 1000 bytes plus a 20-byte line
    // must be 1020 on disk.
    if (!it->second.exists || !FileIdentity::ofPath(path, identity) ||
        identity.size != it->second.file.size()) {
        entries_.erase(it);
        return;
    }
    it->second.identity = identity;
    it->second.racy = isRacy(identity);
}

void ProfileCache::forget(const QString& path)
{
    entries_.erase(path);
}
