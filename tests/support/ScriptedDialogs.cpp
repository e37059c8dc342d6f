/*
 * Every dialog goes through the same order: the question is recorded, the pending step runs, then
 * the next scripted answer is taken. A dialog opened by the step therefore takes its answer from
 * the queue before the outer one does.
 */
#include "support/ScriptedDialogs.h"

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Asked& a : asked_)
        if (a.kind == Asked::Kind::Message)
            texts << a.text;
    return texts;
}

void ScriptedDialogs::runWhileOpen()
{
    // The step is cleared before it runs, so a dialog it opens does not run it again.
    if (auto step = std::exchange(whileOpen_, nullptr))
        step();
}

Dialogs::Answer ScriptedDialogs::messageBox(const QString& text, Buttons buttons, const QString& title, Icon)
{
    asked_.push_back({Asked::Kind::Message, text, title, {}, buttons});
    runWhileOpen();
    if (!messages_.empty()) {
        Answer a = messages_.front();
        messages_.pop_front();
        return a;
    }
    return (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& proposed)
{
    asked_.push_back({Asked::Kind::Input, prompt, title, proposed, Buttons::OkCancel});
    runWhileOpen();
    return take(inputs_);
}

std::optional<QString> ScriptedDialogs::openFileName(const QString& title, const QString& folder,
                                                     const QString&)
{
    // The title is recorded as the text and the folder as the proposal; the filter is not kept.
    asked_.push_back({Asked::Kind::File, title, {}, folder, Buttons::OkCancel});
    runWhileOpen();
    return take(files_);
}

std::optional<QString> ScriptedDialogs::take(std::deque<Scripted>& queue)
{
    if (queue.empty())
        return std::nullopt;
    const Scripted next = queue.front();
    queue.pop_front();
    // A scripted cancel uses up its place in the queue.
    if (!next.given)
        return std::nullopt;
    return next.text;
}
