#include "shell/Settings.h"

#include "platform/core/Clock.h"
#include "platform/ini/AtomicReplace.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/IniControl.h"
#include "shell/Blanks.h"

#include <QFileInfo>
#include <utility>

namespace {
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

Settings::Settings(QString folder, IniControl& ini, const Clock& clock, qint64 logGenerationBytes)
    : folder_(std::move(folder)), ini_(ini), clock_(clock), logGenerationBytes_(logGenerationBytes)
{
}

void Settings::address(const QString& file, const QString& section, const QString& key)
{
    ini_.setIniFile(path(file));
    ini_.setIniSection(section);
    ini_.setIniKey(key);
}

namespace {
constexpr QLatin1StringView Files[] = {QLatin1StringView("Quorvane.INI"), QLatin1StringView("Radio.INI"),
                                       QLatin1StringView("TNC.INI"),      QLatin1StringView("DTMF.INI"),
                                       QLatin1StringView("Users.INI"),    QLatin1StringView("Log.INI"),
                                       QLatin1StringView("Error.INI")};
} // namespace

QStringList Settings::Own_Files()
{
    QStringList files;
    for (const QLatin1StringView name : Files)
        files << name;
    files << Older_Log(QStringLiteral("Log.INI")) << Older_Log(QStringLiteral("Error.INI"))
          << QStringLiteral("CALLSIGN.HTM");
    return files;
}

QString Settings::Station_Spelling(const QString& file)
{
    for (const QLatin1StringView name : Files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    return file;
}

void Settings::Log_Notices()
{
    // Taken before logging: the entries' own writes may bring notices of their own.
    for (const QString& notice : ini_.takeNotices())
        Log_Error(notice, QStringLiteral("INI"));
}

QString Settings::Read_INI(const QString& file, const QString& section, const QString& key,
                           const QString& def)
{
    address(file, section, key);
    const QString value = ini_.IniValue();
    // Kept for the caller: the error-log entries below are writes of their own.
    QString why = ini_.lastReadError();
    Log_Notices();
    readError_ = std::move(why);
    return value.isEmpty() ? def : value;
}

const QString& Settings::Last_Read_Error() const
{
    return readError_;
}

bool Settings::Write_INI(const QString& file, const QString& section, const QString& key,
                         const QString& value)
{
    address(file, section, key);
    const bool stored = ini_.setIniValue(value);
    // Kept for the caller: the error-log entries below are writes of their own.
    const QString reason = ini_.lastWriteError();
    if (loggingRefusal_) {
        // A refusal's own entry: its notices wait for a write of the station's own.
        refusalLost_ = refusalLost_ || !stored;
        return stored;
    }
    Log_Notices();
    if (stored) {
        writeError_.clear();
        burst_ = false;
        // Entries that could not be written before (a full disk) go in now.
        Record_Kept_Refusals();
        return true;
    }
    writeError_ = reason;
    if (!std::exchange(burst_, true) && Refusal_Notice)
        Refusal_Notice(QStringLiteral("SYS:") + reason);
    Record_Refusal(file, reason, value);
    return false;
}

void Settings::Record_Refusal(const QString& file, const QString& reason, const QString& value)
{
    // A refused entry of the error log is kept as it was meant to be written.
    if (Station_Spelling(file) == QLatin1String("Error.INI")) {
        Keep_Refusal(value);
        return;
    }
    QString shown = value.left(MaxRefusedValueChars);
    if (value.size() > MaxRefusedValueChars)
        shown += QStringLiteral("...");
    const QString entry =
        reason + QStringLiteral(" (value \"") + shown + QStringLiteral("\") Module:Write_INI");
    // Behind records kept already, so that the error log keeps their order.
    if (!kept_.empty() || notKept_ > 0 || !Log_Refusal_Entry(entry))
        Keep_Refusal(entry);
}

bool Settings::Log_Refusal_Entry(const QString& value)
{
    loggingRefusal_ = true;
    refusalLost_ = false;
    Log_Entry(QStringLiteral("Error.INI"), QStringLiteral("Error Entries"), value);
    loggingRefusal_ = false;
    return !refusalLost_;
}

void Settings::Keep_Refusal(const QString& value)
{
    if (int(kept_.size()) < MaxKeptRefusals)
        kept_.push_back({value, Log_Key(clock_.now())});
    else
        ++notKept_;
}

void Settings::Record_Kept_Refusals()
{
    while (!kept_.empty()) {
        if (!Log_Refusal_Entry(QStringLiteral("Refused at ") + kept_.front().at + QStringLiteral(": ") +
                               kept_.front().value))
            return;
        kept_.erase(kept_.begin());
    }
    if (notKept_ > 0 &&
        Log_Refusal_Entry(QString::number(notKept_) +
                          QStringLiteral(" more refused writes were not kept Module:Write_INI")))
        notKept_ = 0;
}

QString Settings::Log_Key(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return twoDigits(d.day()) + QLatin1Char('/') + twoDigits(d.month()) + QLatin1Char('/') +
           twoDigits(d.year() % 100) + QLatin1Char(' ') + twoDigits(hour12) + QLatin1Char(':') +
           twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second()) +
           (t.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
}

QString Settings::Older_Log(const QString& file)
{
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? file + QStringLiteral(".1") : file.left(dot) + QStringLiteral(".1") + file.mid(dot);
}

void Settings::Next_Generation(const QString& file)
{
    const QString current = FileNameMatch::resolve(path(file));
    const QFileInfo info(current);
    if (!info.isFile() || info.size() < logGenerationBytes_)
        return;
    // One rename: a crash leaves the entries in the one file or the other, and an
    // older generation of another spelling is the one replaced.
    AtomicReplace::move(current, FileNameMatch::resolve(path(Older_Log(file))));
}

void Settings::Log_Entry(const QString& file, const QString& section, const QString& value)
{
    Next_Generation(file);
    const QString base = Log_Key(clock_.now());
    // A burst within one second goes on from the last suffix this log used, rather
    // than probing the file from " #2" again for every entry.
    LastKey& last = lastKeys_[file];
    int n = last.base == base ? last.suffix + 1 : 1;
    QString key = n == 1 ? base : base + QStringLiteral(" #") + QString::number(n);
    for (;;) {
        address(file, section, key);
        if (!ini_.IniKeyExists())
            break;
        key = base + QStringLiteral(" #") + QString::number(++n);
    }
    last = {base, n};
    // Log values come partly from outside (call signs, failure descriptions).
    Write_INI(file, section, key, Without_Line_Breaks(value));
}

void Settings::Log_Action(const QString& action, const QString& user)
{
    QString value = QStringLiteral("Action:") + action;
    if (!Trim_Blanks(user).isEmpty())
        value += QStringLiteral(" User:") + user;
    Log_Entry(QStringLiteral("Log.INI"), QStringLiteral("Log Entries"), value);
}

void Settings::Log_Error(const QString& text, const QString& label)
{
    QString value = text;
    if (!Trim_Blanks(label).isEmpty())
        value += QStringLiteral(" Module:") + label;
    Log_Entry(QStringLiteral("Error.INI"), QStringLiteral("Error Entries"), value);
}
