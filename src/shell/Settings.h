#pragma once

#include "platform/ini/IniTransaction.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

class Clock;
class IniControl;

// The settings store of the station: every read and write of a setting and both logs
// go through here, to the INI files of the program folder (names relative to it,
// compared without regard to case). Each of the station's seven files has one
// spelling ("Quorvane.INI", "Radio.INI", "TNC.INI", "DTMF.INI", "Users.INI",
// "Log.INI", "Error.INI"), whatever letter case a caller gives: when the folder holds
// the file in several spellings, that one is used, and the error log says once
// (module "INI") which other spelling is ignored; it also says once per file when a
// rewritten file could not keep its owner or group. Nothing is kept between calls; each call sets
// the INI component's IniFile, IniSection and IniKey and then reads or writes
// IniValue, with no event pass in between, so it is safe from handlers nested in
// waits. Failures are not reported to the caller: a missing value reads as the
// default, a value that is not stored leaves the file as it was. A refused or failed
// write is logged once to the error log with its reason (module "Write_INI"); when
// that entry cannot be written either (a full disk), the reason is kept and logged
// after the next write that goes through (one entry: the last such reason).
//
// Log entries are keyed by the clock's local time as "dd/mm/yy hh:mm:ss AM" (hour
// 01..12; 12 for the noon and midnight hours; "AM"/"PM"). When the key is taken
// already (another entry in the same second), the entry gets the first free key of
// "<key> #2", "<key> #3", ...: no entry is ever replaced. Line breaks from outside
// text (CR LF, CR or LF) are written as one blank each, so the entry is kept rather
// than refused.
//
// A log file keeps logging: once it holds LogGenerationBytes or more, the next entry
// first moves it aside as its one older generation ("Log.INI" to "Log.1.INI",
// replacing an older one, by one rename) and then starts a fresh file. A file that
// cannot be moved aside is written on as before. An entry is appended to the file in
// place (IniControl): it costs the entry's own bytes, not a rewrite of the log.
class Settings {
public:
    // Well under the store's cap, so that a log never reaches it and an entry never
    // costs a rewrite of more than a few MiB.
    static constexpr qint64 LogGenerationBytes = 4LL * 1024 * 1024;

    // folder: the program folder. ini and clock are not owned and must outlive this.
    // logGenerationBytes: the size at which a log file is moved aside.
    Settings(QString folder, IniControl& ini, const Clock& clock,
             qint64 logGenerationBytes = LogGenerationBytes);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The stored value without blanks at either end, or def when missing or empty.
    QString Read_INI(const QString& file, const QString& section, const QString& key, const QString& def);
    // true when stored; otherwise Last_Write_Error() says why.
    bool Write_INI(const QString& file, const QString& section, const QString& key, const QString& value);
    const QString& Last_Write_Error() const { return writeError_; }
    // Why the file of the last read could not be read (too large, not a file, a read
    // error); empty when it was read or does not exist.
    const QString& Last_Read_Error() const;
    // "Action:" action, then " User:" user when the user is not blank; in "Log.INI".
    void Log_Action(const QString& action, const QString& user);
    // text, then " Module:" label when the label is not blank; in "Error.INI".
    void Log_Error(const QString& text, const QString& label);

    // A batch of writes to file (IniTransaction): reads see each write at once, the
    // file is replaced every few seconds and when the batch ends.
    IniTransaction Transaction(const QString& file, int flushIntervalMs = IniTransaction::FlushIntervalMs)
    {
        return IniTransaction(ini_, path(file), flushIntervalMs);
    }

    const QString& folder() const { return folder_; }
    QString path(const QString& file) const { return folder_ + QLatin1Char('/') + Station_Spelling(file); }
    // The station's spelling of one of its INI files ("USERS.INI" gives "Users.INI");
    // any other name as given.
    static QString Station_Spelling(const QString& file);

    // The files of the program folder that the station writes through the store's
    // temporary files (AtomicReplace): its seven INI files, the older generations of
    // both logs, and the location page of the look-ups.
    static QStringList Own_Files();

    // The log key of a moment: "19/12/96 03:04:05 PM".
    static QString Log_Key(const QDateTime& at);
    // The older generation of a log file: "Log.INI" gives "Log.1.INI".
    static QString Older_Log(const QString& file);

private:
    void address(const QString& file, const QString& section, const QString& key);
    void Log_Entry(const QString& file, const QString& section, const QString& value);
    void Next_Generation(const QString& file);
    // The error-log entry of a refused write; kept for later when it fails too.
    void Log_Refusal(const QString& reason);
    // The error-log entries of the INI component's notices (spellings passed over,
    // owners and groups that a replaced file could not keep).
    void Log_Notices();

    // Per log file: the key of its last entry's second, and the suffix it took (1: none).
    struct LastKey {
        QString base;
        int suffix = 0;
    };
    QHash<QString, LastKey> lastKeys_;
    QString folder_;
    IniControl& ini_;
    const Clock& clock_;
    qint64 logGenerationBytes_;
    bool loggingRefusal_ = false;
    bool refusalLost_ = false;
    QString pendingError_;
    QString writeError_;
    QString readError_;
};
