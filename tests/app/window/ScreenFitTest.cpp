#include "WindowFixture.h"
#include "app/window/process/VirtualDesktop.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

#include <cstdio>

namespace {

// The window on screens of several sizes and scales, under a virtual X server with
// openbox: it opens within the screen and, maximised, the receive list's last row and
// the status bar lie on the screen. Each screen is its own child process of this binary, since an application
// stays on the display it started on.

const char* const ChildVariable = "QUORVN32_SCREEN_FIT_CHILD";

struct Screen {
    const char* name;
    const char* size;  // of the X screen, in device pixels
    const char* scale; // QT_SCALE_FACTOR
    QSize logical;     // the screen as the window sees it
    bool roomy;        // the tab strip has all the room it asks for
};

void PrintTo(const Screen& s, std::ostream* os)
{
    *os << s.name;
}

using ScreenFitChild = WindowFixture;

QString rect(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect globalRect(const QWidget* w, const QRect& r)
{
    return QRect(w->mapToGlobal(r.topLeft()), r.size());
}

// True once the window's frame has stayed the same for a while, in the state asked for.
bool settled(const QWidget* window, bool maximised)
{
    QRect last;
    int same = 0;
    return waitFor(
        [&] {
            const QRect now = window->frameGeometry();
            same = now == last && window->isMaximized() == maximised ? same + 1 : 0;
            last = now;
            QTest::qWait(50);
            return same >= 10;
        },
        20000);
}

// Shows the window as it opens and then maximised and, each time the window manager
// has settled it, prints where its parts lie, in the screen's logical pixels.
TEST_F(ScreenFitChild, reportWhereTheWindowLies)
{
    if (qEnvironmentVariableIsEmpty(ChildVariable))
        GTEST_SKIP() << "runs as a child of ScreenFit";
    build();
    for (int i = 1; i <= 60; ++i)
        station->receive.Show_Receive(QStringLiteral("SYS:line %1").arg(i));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(settled(window.get(), false)) << "the window did not settle";
    const QRect opened = window->frameGeometry();
    window->showMaximized();
    ASSERT_TRUE(settled(window.get(), true)) << "the window did not settle maximised";
    auto* rcv = widget<QListWidget>("Rcv");
    auto* tabs = widget<QTabWidget>("SndTab");
    ASSERT_TRUE(rcv && tabs);
    follow(rcv);
    drain();
    const QRect row = rcv->visualItemRect(rcv->item(rcv->count() - 1));
    const QRect port = rcv->viewport()->rect();
    std::printf(
        "FIT screen=%s opened=%s window=%s minimum=%dx%d row=%s port=%s status=%s tabs=%d tabsHint=%d "
        "rows=%d\n",
        qPrintable(rect(window->screen()->geometry())), qPrintable(rect(opened)),
        qPrintable(rect(window->geometry())), window->minimumSizeHint().width(),
        window->minimumSizeHint().height(), qPrintable(rect(globalRect(rcv->viewport(), row))),
        qPrintable(rect(globalRect(rcv->viewport(), port))),
        qPrintable(rect(globalRect(window->statusBar(), window->statusBar()->rect()))), tabs->height(),
        tabs->sizeHint().height(), port.height() / std::max(1, rcv->sizeHintForRow(0)));
    std::fflush(stdout);
}

struct ScreenFit : ::testing::TestWithParam<Screen> {
    // The child's report, field by field.
    QMap<QString, QString> fields;

    QRect rectOf(const QString& key) const
    {
        const QStringList v = fields.value(key).split(QLatin1Char(','));
        return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
    }
};

TEST_P(ScreenFit, theListsLastRowAndTheStatusBarLieOnTheScreen)
{
    const Screen& s = GetParam();
    if (const QStringList missing = VirtualDesktop::missingPrograms(); !missing.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "needs " << missing.join(QLatin1Char(' ')).toStdString()
                   << " (scripts/setup installs them)";
        GTEST_SKIP() << "needs " << missing.join(QLatin1Char(' ')).toStdString();
    }
    VirtualDesktop desktop{QLatin1String(s.size)};
    ASSERT_TRUE(desktop.ready()) << "no virtual desktop";
    QProcessEnvironment env = desktop.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(s.scale));
    env.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScreenFitChild.reportWhereTheWindowLies")});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    const QRegularExpressionMatch report =
        QRegularExpression(QStringLiteral("^FIT (.*)$"), QRegularExpression::MultilineOption).match(out);
    ASSERT_TRUE(report.hasMatch()) << out.toStdString();
    for (const QString& field : report.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        fields.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));
    SCOPED_TRACE(report.captured(0).toStdString());

    ASSERT_EQ(rectOf(QStringLiteral("screen")).size(), s.logical);
    // At scale 2 a frame of an odd number of device pixels ends half a logical pixel
    // off, which the logical geometry rounds outwards.
    const int rounding = QByteArray(s.scale) == "1" ? 0 : 1;
    const QRect screen = rectOf(QStringLiteral("screen")).adjusted(-rounding, -rounding, rounding, rounding);
    EXPECT_TRUE(screen.contains(rectOf(QStringLiteral("opened"))))
        << "the window opens past the screen's edge";
    // Maximised, the frame's margins Qt reports may lag behind the window manager's;
    // the window itself is what must fit.
    EXPECT_TRUE(screen.contains(rectOf(QStringLiteral("window")))) << "the window passes the screen's edge";
    const QRect row = rectOf(QStringLiteral("row"));
    EXPECT_TRUE(rectOf(QStringLiteral("port")).contains(row)) << "the newest line is out of the list's view";
    EXPECT_TRUE(screen.contains(row)) << "the list's last row is off the screen";
    EXPECT_TRUE(screen.contains(rectOf(QStringLiteral("status")))) << "the status bar is off the screen";
    EXPECT_GE(fields.value(QStringLiteral("rows")).toInt(), MainWindow::MinimumListRows);
    if (s.roomy) {
        // The layout as it always was: the strip as tall as its tallest page, the
        // list a dozen lines and more.
        EXPECT_EQ(fields.value(QStringLiteral("tabs")), fields.value(QStringLiteral("tabsHint")));
        EXPECT_GE(fields.value(QStringLiteral("rows")).toInt(), 12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFit,
    ::testing::Values(Screen{"s800x600", "800x600", "1", QSize(800, 600), false},
                      Screen{"s1024x600", "1024x600", "1", QSize(1024, 600), false},
                      Screen{"s2560x1440scale2", "2560x1440", "2", QSize(1280, 720), false},
                      Screen{"s1280x1024", "1280x1024", "1", QSize(1280, 1024), true}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
