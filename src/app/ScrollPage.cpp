#include "app/ScrollPage.h"

ScrollPage::ScrollPage(QWidget* page, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The Tab key goes from the strip straight into the page.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    // The page's own background, not the scroll area's.
    viewport()->setAutoFillBackground(false);
    setWidget(page);
    page->setAutoFillBackground(false);
}

QSize ScrollPage::sizeHint() const
{
    // Unlike QScrollArea's own hint, not bounded to a few dozen characters.
    const QWidget* page = widget();
    return page ? page->sizeHint().expandedTo(page->minimumSize()) : QScrollArea::sizeHint();
}
