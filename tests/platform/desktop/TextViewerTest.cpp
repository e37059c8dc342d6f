#include "platform/desktop/TextViewer.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A viewer that records its arguments, NUL-separated, into the file named by $OUT
// (written whole, then renamed, so a test never reads half of it).
const QByteArray Recorder = "#!/bin/sh\n"
                            "printf '%s\\0' \"$@\" > \"$OUT.tmp\"\n"
                            "/bin/mv \"$OUT.tmp\" \"$OUT\"\n";

class TextViewerTest : public ::testing::Test {
protected:
    QString writeViewer(const QString& relative, bool executable = true)
    {
        const QString path = folder.file(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(folder.write(relative, Recorder));
        if (executable)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QProcessEnvironment env(const QString& visual, const QString& pathDirs) const
    {
        QProcessEnvironment e;
        if (!visual.isNull())
            e.insert(QStringLiteral("VISUAL"), visual);
        e.insert(QStringLiteral("PATH"), pathDirs);
        e.insert(QStringLiteral("OUT"), folder.file(QStringLiteral("args")));
        return e;
    }
    // The arguments the viewer was started with, once it has run.
    QStringList recordedArguments() const
    {
        if (!waitFor([&] { return folder.exists(QStringLiteral("args")); }, 20000))
            return {QStringLiteral("<viewer never ran>")};
        QStringList args = QString::fromLocal8Bit(folder.read(QStringLiteral("args"))).split(QChar(u'\0'));
        args.removeLast(); // after the last terminator
        return args;
    }

    TempFolder folder;
    const QString document = QStringLiteral("/tmp/a b \"c\" 'd' $HOME;|.Tmp");
};

TEST_F(TextViewerTest, visual_isSplitIntoWordsAndThePathArrivesAsOneArgument)
{
    const QString viewer = writeViewer(QStringLiteral("my viewer/view.sh"));
    const QString visual = QLatin1Char('"') + viewer + QStringLiteral("\" --new-window");
    TextViewer text(env(visual, QStringLiteral("/nonexistent")));

    ASSERT_TRUE(text.open(document));
    EXPECT_EQ(recordedArguments(), (QStringList{QStringLiteral("--new-window"), document}));
}

TEST_F(TextViewerTest, withoutVisual_xdgOpenFromThePathOpensTheFile)
{
    writeViewer(QStringLiteral("bin/xdg-open"));
    const QString bin = folder.file(QStringLiteral("bin"));
    for (const QString& visual : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(qPrintable(visual.isNull() ? QStringLiteral("<unset>") : visual));
        QFile::remove(folder.file(QStringLiteral("args")));
        TextViewer text(env(visual, QStringLiteral("/nonexistent:") + bin));
        ASSERT_TRUE(text.open(document));
        EXPECT_EQ(recordedArguments(), QStringList{document});
    }
}

TEST_F(TextViewerTest, aViewerThatCannotStart_isReportedAsFalse)
{
    const QString plain = writeViewer(QStringLiteral("not-executable.sh"), false);
    const QString empty = folder.file(QStringLiteral("empty-bin"));
    QDir().mkpath(empty);
    struct Case {
        QString visual;
        QString path;
    } cases[] = {
        {QStringLiteral("/nonexistent/viewer --flag"), empty},
        {plain, empty},
        {QStringLiteral("no-such-viewer-here"), empty},
        {QString(), empty}, // no xdg-open on the viewer's PATH
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.visual));
        EXPECT_FALSE(TextViewer(env(c.visual, c.path)).open(document));
    }
    EXPECT_FALSE(folder.exists(QStringLiteral("args")));
}

} // namespace
