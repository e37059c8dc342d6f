#pragma once

#include <QString>

#include <functional>

class Dialogs;
class EventPass;
class ListBox;

// The edit of the value of one entry line of a profile file that a list shows line by
// line (the INI editor's and the band table's "Edit"):
// - Lines that cannot be edited do nothing: no selection, a section line (first
//   character "["), a line without "=" (empty lines, comments), a line with an empty key.
// - key = the text before the first "=", value = the rest, both as the line holds them.
// - The section is found by reading the file again from the top: the last section line
//   (as the store sees section lines) above the selected position. When the line at that
//   position is no longer the selected one, or the file cannot be read, "SYS:Error
//   Finding Section" is shown and nothing is written.
// - The operator is asked "Enter New Value" (title: the section, proposed: the value)
//   through a modal input box, so handlers may run nested inside it. A cancelled
//   question writes nothing; any answer, the empty one included, is written, then the
//   list is refilled, events run once, and the same position is selected again.
class EntryLineEdit {
public:
    struct Steps {
        ListBox& list;
        QString path; // the file the list shows, as one absolute path
        Dialogs& dialogs;
        EventPass& events;
        std::function<void(const QString&)> showReceive;
        std::function<void(const QString& section, const QString& key, const QString& value)> write;
        std::function<void()> reload;
    };

    EntryLineEdit() = delete;

    static void run(const Steps& steps);
};
