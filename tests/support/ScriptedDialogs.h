#pragma once

#include "platform/core/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Answers the station's dialogs from a script and records every question asked.
// With nothing scripted, a message box answers its first button (OK or Yes) and an
// input box or file dialog is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    struct Asked {
        enum class Kind { Message, Input, File } kind;
        QString text; // message text, input prompt or file dialog title
        QString title;
        QString proposed;
        Buttons buttons = Buttons::Ok;
    };

    void answerMessage(Answer answer) { messages_.push_back(answer); }
    void answerInput(std::optional<QString> answer) { inputs_.push_back(Scripted(answer)); }
    void answerFile(std::optional<QString> answer) { files_.push_back(Scripted(answer)); }
    // Runs inside the next dialog, while it is "open" (for handlers that nest).
    void whileOpen(std::function<void()> step) { whileOpen_ = std::move(step); }

    const std::vector<Asked>& asked() const { return asked_; }
    QStringList messageTexts() const;

    Answer messageBox(const QString& text, Buttons buttons, const QString& title, Icon icon) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& proposed) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder,
                                        const QString& filter) override;

private:
    // An answer, or a cancel (given = false).
    struct Scripted {
        explicit Scripted(const std::optional<QString>& answer)
            : given(answer.has_value()), text(answer.value_or(QString()))
        {
        }
        bool given;
        QString text;
    };
    static std::optional<QString> take(std::deque<Scripted>& queue);
    void runWhileOpen();

    std::deque<Answer> messages_;
    std::deque<Scripted> inputs_;
    std::deque<Scripted> files_;
    std::function<void()> whileOpen_;
    std::vector<Asked> asked_;
};
