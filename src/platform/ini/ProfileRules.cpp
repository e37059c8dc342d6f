/*
 * Tests one write against the layout and the bounds and returns the first reason against it. An
 * empty section name passes, since it stands for the entries above the first section line.
 */
#include "platform/ini/ProfileRules.h"

#include "platform/ini/ProfileText.h"

namespace {
bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}
} // namespace

QString ProfileRules::check(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = ProfileText::trimmed(section);
    const QString keyName = ProfileText::trimmed(key);
    if (hasLineBreak(section))
        return QStringLiteral("the section name holds a line break");
    if (section.contains(QLatin1Char(']')))
        return QStringLiteral("the section name holds \"]\"");
    if (sectionName.size() > ProfileText::MaxNameChars)
        return QStringLiteral("the section name is longer than %1 characters").arg(ProfileText::MaxNameChars);
    if (keyName.isEmpty())
        return QStringLiteral("the key is empty");
    if (hasLineBreak(key))
        return QStringLiteral("the key holds a line break");
    // The line would be cut at the first "=": key "a=b" with value 1 would read back as key "a"
    // with value "b=1".
    if (key.contains(QLatin1Char('=')))
        return QStringLiteral("the key holds \"=\"");
    // A key such as "[x]" would make its line open a section.
    if (keyName.startsWith(QLatin1Char('[')))
        return QStringLiteral("the key begins with \"[\"");
    if (keyName.size() > ProfileText::MaxNameChars)
        return QStringLiteral("the key is longer than %1 characters").arg(ProfileText::MaxNameChars);
    // The text after the break would become a line of its own.
    if (hasLineBreak(value))
        return QStringLiteral("the value holds a line break");
    if (value.size() > ProfileText::MaxValueChars)
        return QStringLiteral("the value is longer than %1 characters").arg(ProfileText::MaxValueChars);
    return {};
}
