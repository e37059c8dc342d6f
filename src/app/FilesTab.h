#pragma once

#include <QWidget>

class IniEditor;

// The "Files" tab: the INI file list `INISel`, the lines of the chosen file
// `INILst` and its pop-up menu "EdINI" with "Edit".
class FilesTab final : public QWidget {
    Q_OBJECT
public:
    FilesTab(IniEditor& editor, QWidget* parent = nullptr);
};
