#pragma once

#include <QString>

// One copy of the program per program folder. The lock is an advisory flock(2) on
// the file "quorvn32.lock" in that folder, held from a successful acquire() until
// the object is destroyed (or the process ends, however it ends). The file stays
// empty and is never removed; a copy that finds it locked writes nothing at all:
// it opens the existing file read-only, without creating or truncating it.
// Where the file cannot be made in the folder (a folder the user may read but not
// write), the lock is taken on "quorvn32-<key>.lock" in the user's runtime folder
// instead, the key naming the program folder's canonical path, so every copy for
// that folder meets the same lock.
class InstanceLock {
public:
    static constexpr const char* FileName = "quorvn32.lock";

    // runtimeDir: where the lock goes when the folder takes none; empty: the user's
    // runtime folder ($XDG_RUNTIME_DIR, or the system's private fallback for it).
    explicit InstanceLock(QString folder, QString runtimeDir = QString());
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // True when this object holds the lock (again true on a second call). False
    // when another copy holds it (heldByAnotherCopy()) or when no lock can be taken
    // at all (folder missing or not a folder, no runtime folder either); reason()
    // says why.
    bool acquire();

    bool held() const { return fd_ >= 0; }
    bool heldByAnotherCopy() const { return heldElsewhere_; }
    // Why the last acquire() failed; empty while the lock is held.
    const QString& reason() const { return reason_; }
    // The lock file in the folder, or in the runtime folder once the lock went there.
    QString path() const;
    // The lock file in the runtime folder for this folder; empty when the folder does
    // not exist or no runtime folder can be had.
    QString runtimePath() const;

private:
    // Locks the file, creating it with mode when missing: 0, or the errno of the failure
    // (EWOULDBLOCK: another copy holds it).
    int lockFile(const QString& file, unsigned mode);
    void fail(const QString& what, const QString& file, int error);

    QString folder_;
    QString runtimeDir_;
    QString used_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
    QString reason_;
};
