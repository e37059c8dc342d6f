#include "app/QtTrayShell.h"
#include "app/QtClipboard.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include <vector>

namespace {

QImage picture(Qt::GlobalColor colour)
{
    // The clipboard test converts to this same format before comparing.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Holds the handler's arguments in their order; the defaulted comparison lets whole vectors be
// compared.
struct Report {
    int callbackMessage;
    qint32 iconId;
    int mouseMessage;
    bool operator==(const Report&) const = default;
};

TEST(QtTrayShell, withoutATray_answersNoTaskBarAndStillKeepsItsIcons)
{
    QtTrayShell shell;
    // The rest of the test assumes this, so it stops here if a tray exists.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    EXPECT_EQ(shell.taskBarExists(), 0);

    shell.deleteIcon(1, 1); // not shown: nothing happens
    shell.modifyTip(1, 1, QStringLiteral("nobody"));
    EXPECT_EQ(shell.iconCount(), 0u);

    shell.addIcon(1, 1, QStringLiteral("Quorvane-32"), picture(Qt::red), 1537);
    // Same window and id as the line before, so it replaces that icon: three calls leave two
    // icons, and the tip is the later one.
    shell.addIcon(1, 1, QStringLiteral("W1AW"), picture(Qt::blue), 1537);
    shell.addIcon(2, 1, QStringLiteral("other window"), QImage(), 1537);
    EXPECT_EQ(shell.iconCount(), 2u) << "one icon per window and id";
    ASSERT_NE(shell.icon(1, 1), nullptr);
    EXPECT_EQ(shell.icon(1, 1)->toolTip(), QStringLiteral("W1AW"));

    shell.modifyTip(1, 1, QStringLiteral("K1ABC"));
    shell.modifyImage(1, 1, picture(Qt::green));
    EXPECT_EQ(shell.icon(1, 1)->toolTip(), QStringLiteral("K1ABC"));
    EXPECT_FALSE(shell.icon(1, 1)->icon().isNull());

    shell.deleteIcon(1, 1);
    // Deleting twice must do no harm; the icon of window 2 remains.
    shell.deleteIcon(1, 1);
    EXPECT_EQ(shell.icon(1, 1), nullptr);
    EXPECT_EQ(shell.iconCount(), 1u);
}

TEST(QtTrayShell, activations_reachTheHandlerAsMouseMessages)
{
    QtTrayShell shell;
    std::vector<Report> reports;
    shell.setReportHandler([&](int cb, qint32 id, int mouse) { reports.push_back({cb, id, mouse}); });
    shell.addIcon(7, 1, QStringLiteral("tip"), picture(Qt::red), 1537);

    const std::pair<QSystemTrayIcon::ActivationReason, int> cases[] = {
        {QSystemTrayIcon::DoubleClick, 515},
        {QSystemTrayIcon::Trigger, 514},
        {QSystemTrayIcon::Context, 517},
        {QSystemTrayIcon::MiddleClick, 520},
    };
    // Comes first, so a wrong report for it would shift the whole list and fail the comparison.
    Q_EMIT shell.icon(7, 1)->activated(QSystemTrayIcon::Unknown); // no mouse message: no report
    std::vector<Report> expected;
    for (const auto& [reason, mouse] : cases) {
        Q_EMIT shell.icon(7, 1)->activated(reason);
        expected.push_back({1537, 1, mouse});
    }
    EXPECT_TRUE(reports.empty()) << "reports are delivered after the activation returns";
    // Waits for the number of reports, then compares content and order.
    ASSERT_TRUE(waitFor([&] { return reports.size() >= expected.size(); }));
    EXPECT_EQ(reports, expected);
}

TEST(QtTrayShell, handlerMayDeleteTheIconThatReported)
{
    QtTrayShell shell;
    int reports = 0;
    // The handler removes the icon that reported and replaces itself while it is still running, so
    // the shell must not depend on either afterwards.
    shell.setReportHandler([&](int, qint32 id, int) {
        ++reports;
        shell.deleteIcon(7, id);
        shell.setReportHandler({});
    });
    shell.addIcon(7, 1, QStringLiteral("tip"), QImage(), 1537);
    Q_EMIT shell.icon(7, 1)->activated(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(waitFor([&] { return reports == 1; }));
    EXPECT_EQ(shell.iconCount(), 0u);
}

TEST(QtClipboard, clearThenImage_leavesOnlyThePicture)
{
    QtClipboard clipboard;
    // Puts text there first, so the missing text below shows that it was really removed.
    QGuiApplication::clipboard()->setText(QStringLiteral("operator's text"));
    clipboard.clear();
    clipboard.setImage(picture(Qt::red));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    EXPECT_FALSE(data->hasText());
    // The clipboard may return another pixel format, and QImage counts images of different formats
    // as unequal.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32), picture(Qt::red));
}

} // namespace
