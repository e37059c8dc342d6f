/*
 * Stacks four centred labels in one column: icon, program name, description and version. The first
 * three are fixed once built; the version text goes through Bind::label, so it follows its control
 * afterwards.
 */
#include "app/AboutTab.h"

#include "app/AppIcon.h"
#include "app/Bind.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

AboutTab::AboutTab(Label& version, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("Abt0"));
    icon->setPixmap(QPixmap::fromImage(App_Icon_Image(64)));
    auto* name = new QLabel(QStringLiteral("Quorvane - Quorvane"));
    QFont big = name->font();
    // Relative to the default font: 10 points becomes 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    auto* about = new QLabel(QStringLiteral("Internet link node for amateur-radio repeater stations."));
    auto* versionLabel = new QLabel;
    versionLabel->setObjectName(QStringLiteral("Lbl2"));
    Bind::label(versionLabel, version);
    for (QLabel* l : {icon, name, about, versionLabel}) {
        l->setAlignment(Qt::AlignHCenter);
        column->addWidget(l);
    }
    // Takes up the spare height, so the labels stay together at the top.
    column->addStretch();
}
