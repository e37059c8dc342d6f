#pragma once

#include "platform/core/Dialogs.h"

#include <QPointer>
#include <QWidget>

// The dialogs over QMessageBox, QInputDialog and QFileDialog: modal, on the GUI
// thread; events (timers, sockets) keep running while they are open, so station
// handlers run nested inside every call. A box without a title of its own is
// captioned with the program's title.
class QtDialogs final : public Dialogs {
public:
    static inline const QString ProgramTitle = QStringLiteral("Quorvane");

    // parent: the window the dialogs are centred on and modal to; may be null (then
    // they are modal to the whole application). Not owned.
    explicit QtDialogs(QWidget* parent = nullptr);
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    void setParentWindow(QWidget* parent) { parent_ = parent; }

    // Closing the box without a button answers Cancel where there is one, No for
    // Yes/No, OK for an OK box.
    Answer messageBox(const QString& text, Buttons buttons, const QString& title, Icon icon) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& proposed) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder,
                                        const QString& filter) override;

private:
    QPointer<QWidget> parent_;
};
