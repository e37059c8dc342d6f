/*
 * Shows a file selector above the lines of the chosen file and binds both to the IniEditor. The
 * two widgets do not talk to each other: a choice goes to the editor's control, and the list
 * follows INILst.
 */
#include "app/FilesTab.h"

#include "app/Bind.h"
#include "shell/IniEditor.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

FilesTab::FilesTab(IniEditor& editor, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* files = new QComboBox;
    files->setObjectName(QStringLiteral("INISel"));
    Bind::combo(files, editor.INISel);
    auto* lines = new QListWidget;
    lines->setObjectName(QStringLiteral("INILst"));
    lines->setFont(QFont(QStringLiteral("Monospace")));
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    Bind::list(lines, editor.INILst);
    connect(lines, &QWidget::customContextMenuRequested, this, [this, lines, &editor](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Edit"), this, [&editor] { editor.INIEditmnu_Click(); });
        // The position arrives in viewport coordinates, so the viewport does the mapping. exec()
        // blocks until the menu closes, which lets the menu live on the stack.
        menu.exec(lines->viewport()->mapToGlobal(at));
    });
    column->addWidget(files);
    column->addWidget(lines);
}
