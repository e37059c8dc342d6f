/*
 * Shows the band table's lines in a list and offers a pop-up whose actions click the table's own
 * buttons. An event filter swallows the right button's mouse events. The context menu event is a
 * separate one, which passes the filter and opens the pop-up.
 */
#include "app/FreqTab.h"

#include "app/Bind.h"
#include "ports/BandTable.h"

#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

FreqTab::FreqTab(BandTable& bands, QWidget* parent) : QWidget(parent), lines_(new QListWidget)
{
    auto* column = new QVBoxLayout(this);
    auto* lines = lines_;
    lines->setObjectName(QStringLiteral("FrqLst"));
    lines->setFont(QFont(QStringLiteral("Monospace")));
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    Bind::list(lines, bands.FrqLst);
    connect(lines, &QWidget::customContextMenuRequested, this, [this, lines, &bands](const QPoint& at) {
        // Built anew for each request, so it shows the captions of that moment; exec() blocks
        // until the menu closes, which keeps this local object alive meanwhile.
        QMenu menu(QStringLiteral("Freq"), this);
        menu.setObjectName(QStringLiteral("FRQmnu"));
        menu.addAction(bands.FrqAdd.caption(), &bands.FrqAdd, &Button::click)
            ->setObjectName(QStringLiteral("FrqAdd"));
        menu.addAction(bands.FrqEdit.caption(), &bands.FrqEdit, &Button::click)
            ->setObjectName(QStringLiteral("FrqEdit"));
        menu.exec(lines->viewport()->mapToGlobal(at));
    });
    // A scroll area's mouse events go to its viewport; a filter on the list itself would miss
    // them.
    lines->viewport()->installEventFilter(this);
    column->addWidget(lines);
}

bool FreqTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lines_->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::MouseMove:
        // A move has no button of its own, so the held buttons are tested; a drag with left and
        // right both held is swallowed too.
        return (static_cast<QMouseEvent*>(event)->buttons() & Qt::RightButton) != 0;
    default:
        return false;
    }
}
