/*
 * Builds the download page once, in the constructor, and ties its widgets to the controls of the
 * DownloadTool through Bind. No widget pointer is kept: the layouts hand the widgets to the Qt
 * parent tree, which deletes them with the tab.
 */
#include "app/DownloadTab.h"

#include "app/Bind.h"
#include "services/DownloadTool.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DownloadTab::DownloadTab(DownloadTool& tool, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("Frm1"));
    // Qt disables a group box's children along with it, so this one binding covers the label,
    // buttons and bar.
    Bind::enabled(frame, tool.Frm1);
    auto* inner = new QVBoxLayout(frame);
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("Lbl10"));
    Bind::label(label, tool.Lbl10);
    inner->addWidget(label);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(tool.FTP_Bn[i].caption());
        button->setObjectName(QStringLiteral("FTP_Bn%1").arg(i));
        Bind::button(button, tool.FTP_Bn[i]);
        inner->addWidget(button);
    }
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("Prg"));
    bar->setTextVisible(false);
    Bind::progress(bar, tool.Prg);
    inner->addWidget(bar);
    column->addWidget(frame);
    column->addStretch();
}
