#pragma once

#include "platform/ini/IniControl.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

// A program folder and the INI component, with one-call reads and writes.
class IniFixture : public ::testing::Test {
protected:
    bool write(const QString& file, const QString& section, const QString& key, const QString& value)
    {
        ini.setIniFile(folder.file(file));
        ini.setIniSection(section);
        ini.setIniKey(key);
        return ini.setIniValue(value);
    }
    QString read(const QString& file, const QString& section, const QString& key)
    {
        ini.setIniFile(folder.file(file));
        ini.setIniSection(section);
        ini.setIniKey(key);
        return ini.IniValue();
    }
    // Every name in the folder, hidden ones included.
    QStringList names() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempFolder folder;
    IniControl ini;
};
