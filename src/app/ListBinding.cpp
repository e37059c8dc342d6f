/*
 * Keeps a list widget in step with its control by collecting changes and applying them together in
 * update(). Each signal either notes one change or marks a full refill, then asks frame_ for an
 * update. A row chosen in the widget goes straight back to the control.
 */
#include "app/ListBinding.h"

#include "platform/core/ListBox.h"

#include <QEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>

ListBinding::ListBinding(QListWidget* widget, ListBox& list)
    : QObject(widget), widget_(widget), list_(list), frame_(widget, [this] { update(); })
{
    widget->setUniformItemSizes(true);
    connect(&list, &ListBox::itemsChanged, this, &ListBinding::refill);
    // The text is taken now because the index may name another line by replay time: after A and
    // then B are inserted at 0, item(0) is B for both.
    connect(&list, &ListBox::itemInserted, this, [this](int index) {
        note({true, index, shown(list_.item(index))});
    });
    connect(&list, &ListBox::itemRemoved, this, [this](int index) { note({false, index, QString()}); });
    connect(&list, &ListBox::clicked, this, [this] {
        moved_ = true;
        frame_.request();
    });
    connect(widget, &QListWidget::currentRowChanged, &list, [&list](int row) { list.setListIndex(row); });
    widget->installEventFilter(this);
    update();
}

bool ListBinding::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the widget handles the event, so scrolling here would still use the
    // old size; it is left to update().
    if (watched == widget_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        moved_ = true;
        frame_.request();
    }
    return QObject::eventFilter(watched, event);
}

// Exactly 1000 characters stay whole; 1001 become the first 1000 plus the ellipsis.
QString ListBinding::shown(const QString& line)
{
    if (line.size() <= MaxShownChars)
        return line;
    return line.left(MaxShownChars) + QChar(0x2026);
}

void ListBinding::note(Change change)
{
    // A pending refill reads the control's final lines, so single changes need no record.
    // Otherwise 256 are kept, and the 257th drops them all for a refill.
    if (!refill_) {
        if (changes_.size() < MaxReplay)
            changes_.push_back(std::move(change));
        else
            refill();
    }
    frame_.request();
}

void ListBinding::refill()
{
    refill_ = true;
    changes_.clear();
    frame_.request();
}

void ListBinding::update()
{
    // Without this, filling and replaying would raise currentRowChanged and write passing rows
    // into the control as its choice.
    const QSignalBlocker quiet(widget_);
    if (refill_) {
        QStringList lines;
        lines.reserve(list_.listCount());
        for (const QString& line : list_.items())
            lines.append(shown(line));
        widget_->clear();
        widget_->addItems(lines);
    } else {
        // Each index is valid only after the changes before it, so the order must be kept.
        for (Change& change : changes_) {
            if (change.inserted)
                widget_->insertItem(change.index, change.text);
            else
                delete widget_->takeItem(change.index);
        }
    }
    refill_ = false;
    changes_.clear();
    const int index = list_.listIndex();
    if (widget_->currentRow() != index)
        widget_->setCurrentRow(index);
    if (moved_ && index >= 0)
        widget_->scrollToItem(widget_->item(index));
    moved_ = false;
}
