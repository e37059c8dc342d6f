#include "app/BoxTitleWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {
// The frame's icon and its buttons (minimise, maximise, close), each about one and a
// half text heights wide, with the gaps around the title, in text heights.
constexpr int DecorationHeights = 8;
} // namespace

int boxTitleWidth(const QWidget& box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int wanted = metrics.horizontalAdvance(box.windowTitle()) + DecorationHeights * metrics.height();
    // Within the screen, with room left for the frame's borders.
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(wanted, screen->availableGeometry().width() - 2 * metrics.height()) : wanted;
}

void widenForTitle(QWidget& box)
{
    const int width = boxTitleWidth(box);
    QLayout* layout = box.layout();
    if (!layout) {
        // A box that lays itself out only when shown (an input box): its prompt, the
        // widest of its rows, is given the width.
        const QStyle* style = box.style();
        const int margins = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &box) +
                            style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &box);
        if (auto* prompt = box.findChild<QLabel*>())
            prompt->setMinimumWidth(width - margins);
        return;
    }
    // A strut across the whole box: the box sizes itself to its layout (a message box
    // fixes its size to it when shown), so the strut's width becomes its least width.
    const QMargins margins = layout->contentsMargins();
    auto* strut = new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(strut, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(strut);
}
