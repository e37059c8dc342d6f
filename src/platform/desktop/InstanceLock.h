#pragma once

#include <QString>

// One copy of the program per program folder. The lock is an advisory flock(2) on
// the file "quorvn32.lock" in that folder, held from a successful acquire() until
// the object is destroyed (or the process ends, however it ends). The file stays
// empty and is never removed; a copy that finds it locked writes nothing at all:
// it opens the existing file read-only, without creating or truncating it.
class InstanceLock {
public:
    static constexpr const char* FileName = "quorvn32.lock";

    explicit InstanceLock(QString folder);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // True when this object holds the lock (again true on a second call). False
    // when another copy holds it (heldByAnotherCopy()) or when no lock can be taken
    // in the folder at all (missing, not a folder, not writable); reason() says why.
    bool acquire();

    bool held() const { return fd_ >= 0; }
    bool heldByAnotherCopy() const { return heldElsewhere_; }
    // Why the last acquire() failed; empty while the lock is held.
    const QString& reason() const { return reason_; }
    QString path() const;

private:
    void fail(const QString& what, int error);

    QString folder_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
    QString reason_;
};
