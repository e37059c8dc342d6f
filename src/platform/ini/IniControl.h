#pragma once

#include "platform/ini/ProfileCache.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class IniTransaction;

// The INI component: reads and writes one value of a profile file, addressed by the
// properties IniFile (full path), IniSection (without brackets) and IniKey.
// - Each call addresses the file anew: a missing file, section or key reads as the
//   empty text, values read back without blanks at either end, and changes made by
//   other programs are seen at once (parsed files are reused only while the file's
//   identity on disk is unchanged).
// - The file part of IniFile matches an existing file of its folder without regard to
//   case (FileNameMatch); a new file gets the spelling given. Its folder must exist.
//   When several spellings of it exist, the one given is used if it is among them;
//   each spelling so passed over is noted once (takeNotices).
// - setIniValue writes at once and blocks until the data is on disk; the file is
//   replaced atomically (AtomicReplace) and keeps the layout rules of ProfileFile;
//   a replaced file whose owner or group could not be kept is noted once (takeNotices).
//   A write that only adds a new key after the file's last line (a log entry) is
//   appended in place and synced instead: a crash during it can cut short only that
//   line, which the next write then ends before it adds its own.
// - A write that would break the layout (ProfileRules), that exceeds the bounds, or
//   that fails stores nothing: setIniValue returns false, lastWriteError() says why,
//   and writeRefused is emitted synchronously (its handlers may use this control;
//   the addressing properties are as they were set for the refused write until they
//   change it).
// - A file over ProfileText::MaxFileBytes, or one that cannot be read, reads as empty
//   (lastReadError() says why) and refuses writes, so it is never replaced blindly.
// - While an IniTransaction is open on this control, its file's writes stay in the
//   parsed state and reach the disk in batches (see there).
// No property change lets pending events run.
class IniControl : public QObject {
    Q_OBJECT
public:
    explicit IniControl(QObject* parent = nullptr);
    ~IniControl() override;

    void setIniFile(const QString& fullPath) { file_ = fullPath; }
    const QString& IniFile() const { return file_; }
    void setIniSection(const QString& section) { section_ = section; }
    const QString& IniSection() const { return section_; }
    void setIniKey(const QString& key) { key_ = key; }
    const QString& IniKey() const { return key_; }

    // Writes value under the file, section and key set before; true when stored.
    bool setIniValue(const QString& value);
    // The stored value, blanks dropped at both ends; empty when missing.
    QString IniValue();
    // Whether the key has an entry in the section (even with an empty value).
    bool IniKeyExists();

    // The empty text after a successful write or read.
    const QString& lastWriteError() const { return writeError_; }
    const QString& lastReadError() const { return readError_; }
    // The notices, one text each, since the last call, for the owner's error log: of
    // spellings passed over and of files that could not keep their owner or group
    // (each spelling and each file once in the control's life).
    QStringList takeNotices();

Q_SIGNALS:
    void writeRefused(const QString& reason);

private:
    friend class IniTransaction;

    ProfileCache::Loaded loadForRead();
    // FileNameMatch::resolve, noting the spellings passed over.
    QString resolved(const QString& fullPath);
    bool refuse(const QString& why);

    QString file_;
    QString section_;
    QString key_;
    QString writeError_;
    QString readError_;
    ProfileCache cache_;
    IniTransaction* transaction_ = nullptr; // the open batch of writes, if any
    // Notes a notice once for the path it concerns.
    void note(const QString& path, const QString& notice);
    // Notes once per file what a replace of it could not keep of its owner and group
    // (AtomicReplace's notice; nothing when empty).
    void noteOwner(const QString& path, const QString& notice);

    QSet<QString> noticed_; // paths noted (spellings passed over, owners lost)
    QStringList notices_;   // notices not yet taken
};
