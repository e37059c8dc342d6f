#include "platform/ini/ProfileLines.h"

#include "platform/ini/FileNameMatch.h"
#include "platform/ini/ProfileText.h"

#include <QFile>
#include <QFileInfo>

ProfileLines::Result ProfileLines::read(const QString& path, int maxLines, qint64 maxBytes)
{
    Result result;
    if (path.isEmpty())
        return result;
    const QString found = FileNameMatch::resolve(path);
    const QFileInfo info(found);
    if (!info.exists())
        return result;
    QFile file(found);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = Status::Failed;
        result.error = info.isFile() ? file.errorString() : found + QStringLiteral(" is not a file");
        return result;
    }
    const QByteArray bytes = file.read(maxBytes + 1);
    result.status = Status::Read;
    // One line more than shown tells that there are more; the rest is not split at all.
    std::vector<ProfileText::RawLine> raw = ProfileText::split(bytes.left(maxBytes), qsizetype(maxLines) + 1);
    if (bytes.size() > maxBytes) {
        // The last line read may be cut short: it is not shown.
        result.truncated = true;
        if (!raw.empty())
            raw.pop_back();
    }
    if (raw.size() > std::size_t(maxLines)) {
        result.truncated = true;
        raw.resize(std::size_t(maxLines));
    }
    result.lines.reserve(qsizetype(raw.size()));
    for (const ProfileText::RawLine& line : raw)
        result.lines.append(ProfileText::decode(line.text));
    return result;
}
