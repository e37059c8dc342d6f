/*
 * Puts a callsign box and a cancel button above the result list and binds them to the Lookups
 * controls. Enter in the box starts the search, and the results come back through SrchLst, not
 * through a return value.
 */
#include "app/SearchTab.h"

#include "app/Bind.h"
#include "services/Lookups.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SearchTab::SearchTab(Lookups& lookups, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("SrchCall"));
    // SrchCall_Enter() gets no argument, so what is typed reaches the search through this binding.
    Bind::text(box, lookups.SrchCall);
    // Enter takes no character into the box; the search runs with the box's text.
    connect(box, &QLineEdit::returnPressed, &lookups, [&lookups] { lookups.SrchCall_Enter(); });
    auto* cancel = new QPushButton(lookups.SrchCan.caption());
    cancel->setObjectName(QStringLiteral("SrchCan"));
    Bind::button(cancel, lookups.SrchCan);
    row->addWidget(new QLabel(QStringLiteral("Callsign to Locate:")));
    row->addWidget(box, 1);
    row->addWidget(cancel);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("SrchLst"));
    list->setUniformItemSizes(true);
    Bind::list(list, lookups.SrchLst);
    column->addLayout(row);
    // Only the list stretches, so it takes the height left by the row.
    column->addWidget(list, 1);
}
