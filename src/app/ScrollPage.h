#pragma once

#include <QScrollArea>

// A tab page that scrolls when the window leaves it less room than it needs. It asks
// for the room of the page it holds, so where the window has that room the page looks
// as it would without it; below the page's own minimum, scroll bars appear.
class ScrollPage final : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollPage(QWidget* page, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
