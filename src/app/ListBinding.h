#pragma once

#include "app/ViewFrame.h"

#include <QObject>
#include <QString>

#include <vector>

class ListBox;
class QListWidget;

// The one binding of a list widget to its ListBox, for every list view of the window.
// - The widget follows the control at most once per screen frame (ViewFrame): the
//   lines added and removed meanwhile are replayed in one step, or, after a long
//   burst or a replacement of all lines, the widget is filled anew once.
// - Rows have one height (uniform item sizes), so no line is measured for the layout.
// - The selection is followed, and scrolled into view, once per frame; after every
//   resize of the widget (maximise, restore, a new layout) the selected line is
//   scrolled into view again.
// - A line longer than MaxShownChars is shown cut, ending in "…"; the control keeps
//   the whole line (copies, edits and the station's logic use that).
// What the operator selects goes into the control at once.
class ListBinding final : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxShownChars = 1000;
    // Changes kept for replay within one frame; more and the widget is filled anew.
    static constexpr std::size_t MaxReplay = 256;

    // A child of widget; it fills the widget from the control now.
    ListBinding(QListWidget* widget, ListBox& list);

    static QString shown(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Change {
        bool inserted;
        int index;
        QString text; // shown text of an inserted line
    };
    void note(Change change);
    void refill();
    void update();

    QListWidget* widget_;
    ListBox& list_;
    ViewFrame frame_;
    std::vector<Change> changes_;
    bool refill_ = true;
    bool moved_ = true;
};
