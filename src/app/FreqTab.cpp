#include "app/FreqTab.h"

#include "app/Bind.h"
#include "ports/BandTable.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

FreqTab::FreqTab(BandTable& bands, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* lines = new QListWidget;
    lines->setObjectName(QStringLiteral("FrqLst"));
    lines->setFont(QFont(QStringLiteral("Monospace")));
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    Bind::list(lines, bands.FrqLst);
    connect(lines, &QWidget::customContextMenuRequested, this, [this, lines, &bands](const QPoint& at) {
        QMenu menu(QStringLiteral("Freq"), this);
        menu.setObjectName(QStringLiteral("FRQmnu"));
        menu.addAction(bands.FrqAdd.caption(), &bands.FrqAdd, &Button::click)
            ->setObjectName(QStringLiteral("FrqAdd"));
        menu.addAction(bands.FrqEdit.caption(), &bands.FrqEdit, &Button::click)
            ->setObjectName(QStringLiteral("FrqEdit"));
        menu.exec(lines->viewport()->mapToGlobal(at));
    });
    column->addWidget(lines);
}
