/*
 * Points the update host at a local address, opens the main window and checks what the download
 * page shows at rest: prompt, three captions and a bar that ends at 100. It then clicks the middle
 * button and requires the receive list, the frame and the cursor to be as they were before.
 */
#include "WindowFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

using DownloadTabView = WindowFixture;

TEST_F(DownloadTabView, showsTheButtonsAndBar_aFailedDownloadReEnablesTheFrameWithoutALine)
{
    qputenv("UPDATE_HOST", "127.0.0.1:1");
    open();
    auto* frame = widget<QGroupBox>("Frm1");
    auto* label = widget<QLabel>("Lbl10");
    auto* bar = widget<QProgressBar>("Prg");
    ASSERT_TRUE(frame && label && bar);
    EXPECT_EQ(label->text(), QStringLiteral("Select file to start FTP Internal Transfer."));
    const char* captions[] = {"Updated Users List", "Updated Zip File", "Updated EXE File"};
    for (int i = 0; i < 3; ++i) {
        auto* button = widget<QPushButton>(QStringLiteral("FTP_Bn%1").arg(i).toLatin1().constData());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QLatin1String(captions[i]));
    }
    EXPECT_EQ(bar->maximum(), 100);

    station->SndTab.setIndex(10);
    // A copy taken before the click, so one added or removed line fails the comparison below.
    const QStringList before = station->receive.Rcv.items();
    QTest::mouseClick(widget<QPushButton>("FTP_Bn1"), Qt::LeftButton);
    // The environment belongs to the whole process, so a later test would otherwise inherit this
    // host.
    qunsetenv("UPDATE_HOST");
    EXPECT_EQ(station->receive.Rcv.items(), before);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
