/*
 * Lays out the choice of look-up method beside the list of results, and binds both to controls
 * owned elsewhere. The widgets carry no look-up logic of their own.
 */
#include "app/ValidationTab.h"

#include "app/Bind.h"
#include "services/LookupMethod.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

ValidationTab::ValidationTab(LookupMethod& method, ListBox& ValLst, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Method"));
    auto* options = new QVBoxLayout(frame);
    QList<QAbstractButton*> buttons;
    const char* captions[] = {"QRZ", "BuckMaster", "UALR", "None"};
    // The index i ties caption, object name and list position together: "UALR" is ValMthd2 and the
    // third button bound. Reordering the captions changes which option a caption selects.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QLatin1String(captions[i]));
        button->setObjectName(QStringLiteral("ValMthd%1").arg(i));
        options->addWidget(button);
        buttons.append(button);
    }
    options->addStretch();
    Bind::options(buttons, method.ValMthd);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("ValLst"));
    // Lets the view measure one item instead of each one, which holds only while the rows are
    // equally high.
    list->setUniformItemSizes(true);
    Bind::list(list, ValLst);
    row->addWidget(frame);
    // The stretch of 1 gives the spare width to the list; the method frame has none.
    row->addWidget(list, 1);
}
