#pragma once

#include "platform/ini/IniTransaction.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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
// default, a value that is not stored leaves the file as it was.
//
// Every refused or failed write is recorded in the error log (module "Write_INI")
// with its reason and the value that was not stored. When that entry cannot be
// written either (a full disk), the record is kept: the first MaxKeptRefusals whole
// (each with the time of its refusal), of the rest only their number; an error-log
// entry that itself could not be written is kept alike. The kept records go into the
// error log, oldest first, at the next write that goes through. The first refused
// write of a burst (refused writes until one goes through) is also shown once, with
// its reason, through Refusal_Notice (the receive list).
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
    // Refused writes kept whole while the error log cannot take them; of the rest only
    // their number. A kept value longer than MaxRefusedValueChars is cut short.
    static constexpr int MaxKeptRefusals = 32;
    static constexpr qsizetype MaxRefusedValueChars = 4096;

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

    // Shows the notice of a burst of refused writes: "SYS:" and the first one's reason.
    // Runs inside the refused Write_INI; it must not write settings. Null: not shown.
    std::function<void(const QString&)> Refusal_Notice;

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
    // Records a refused write of file (reason and value) in the error log, or keeps
    // the record when the error log refuses it too.
    void Record_Refusal(const QString& file, const QString& reason, const QString& value);
    // Writes one error-log entry value; false when the error log refused it.
    bool Log_Refusal_Entry(const QString& value);
    void Keep_Refusal(const QString& value);
    // Writes the kept records, oldest first, while the error log takes them.
    void Record_Kept_Refusals();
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
    bool loggingRefusal_ = false; // an error-log entry of a refusal is being written
    bool refusalLost_ = false;    // and the error log refused it
    bool burst_ = false;          // refused writes since the last one that went through
    struct Kept {
        QString value; // the error-log entry's value
        QString at;    // the log key of the moment it was refused
    };
    std::vector<Kept> kept_;
    qint64 notKept_ = 0;
    QString writeError_;
    QString readError_;
};
