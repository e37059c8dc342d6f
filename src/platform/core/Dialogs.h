#pragma once

#include <QString>

#include <optional>

// The platform's message box, input box and file dialog. Every call is modal:
// handlers of other events may run while the operator has not answered yet.
class Dialogs {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Answer { Ok, Cancel, Yes, No };

    Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    virtual ~Dialogs() = default;

    virtual Answer messageBox(const QString& text, Buttons buttons, const QString& title,
                              Icon icon = Icon::None) = 0;
    // The operator's answer, or nothing when the question was cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& proposed) = 0;
    // A chosen existing file, or nothing when cancelled. filter: "Waves (*.wav)".
    virtual std::optional<QString> openFileName(const QString& title, const QString& folder,
                                                const QString& filter) = 0;
};
