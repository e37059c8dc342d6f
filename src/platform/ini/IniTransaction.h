#pragma once

#include "platform/ini/ProfileFile.h"

#include <QElapsedTimer>
#include <QString>

class IniControl;

// A batch of writes to one profile file through one IniControl, for bulk imports:
// while the transaction is open, the control keeps that file's writes in its parsed
// state instead of replacing the file for each of them, and replaces it atomically
// (AtomicReplace) at most once every flushIntervalMs, on the write that finds the
// interval passed, and once more when the transaction ends.
// - Reads through the same control see every write at once, as without the batch.
// - The file on disk always parses: it holds what it held before and, after each
//   replacement, every write up to that moment. A crash loses at most the writes of
//   the last interval, never the old contents.
// - The layout rules and bounds of IniControl still apply to every write.
// - Only one transaction per control is open at a time; one begun while another is
//   open (or on a file that cannot be read) is inactive and changes nothing.
// - Other programs' changes to the file during the batch are overwritten by it.
// A control destroyed first commits the transaction, which is then inactive.
class IniTransaction {
public:
    static constexpr int FlushIntervalMs = 3000;

    IniTransaction(IniControl& ini, const QString& fullPath, int flushIntervalMs = FlushIntervalMs);
    ~IniTransaction();
    IniTransaction(const IniTransaction&) = delete;
    IniTransaction& operator=(const IniTransaction&) = delete;

    bool active() const { return active_; }
    // Replaces the file now when writes are pending and ends the transaction; later
    // writes go the usual way. false (error() says why) when the file could not be
    // written; the pending writes are then lost.
    bool commit();
    const QString& error() const { return error_; }
    // How many of the writes taken so far have reached the file on disk.
    qint64 storedWrites() const { return stored_; }

private:
    friend class IniControl;

    // Whether fullPath (resolved) names the file of this transaction.
    bool holds(const QString& fullPath) const;
    // Stores one write; false with error() set when it is refused or a due flush fails.
    bool store(const QString& section, const QString& key, const QString& value);
    bool flush();

    IniControl& ini_;
    QString path_;
    int flushIntervalMs_;
    bool active_ = false;
    bool dirty_ = false;
    qint64 sizeBound_ = 0; // bytes of the file if every write added a line
    qint64 pending_ = 0;   // writes taken since the last replacement
    qint64 stored_ = 0;    // writes in the file on disk
    ProfileFile file_;
    QElapsedTimer sinceFlush_;
    QString error_;
};
