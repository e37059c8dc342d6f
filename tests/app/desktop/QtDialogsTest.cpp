#include "app/QtDialogs.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the modal dialog as soon as it is open: the operator's part.
class Operator : public ::testing::Test {
protected:
    template <typename DialogType> void willAnswer(std::function<void(DialogType&)> act)
    {
        poll_.setInterval(5);
        QObject::disconnect(&poll_, nullptr, nullptr, nullptr);
        QObject::connect(&poll_, &QTimer::timeout, [this, act] {
            if (auto* dialog = qobject_cast<DialogType*>(QApplication::activeModalWidget())) {
                poll_.stop();
                act(*dialog);
            }
        });
        poll_.start();
    }

    QtDialogs dialogs;

private:
    QTimer poll_;
};

using QtDialogsTest = Operator;

TEST_F(QtDialogsTest, messageBox_showsWhatWasAskedAndReturnsTheButtonPressed)
{
    struct Case {
        Dialogs::Buttons buttons;
        Dialogs::Icon icon;
        QString title;
        QMessageBox::StandardButton press;
        Dialogs::Answer answer;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon shownIcon;
        QString shownTitle;
    } cases[] = {
        {Dialogs::Buttons::Ok, Dialogs::Icon::None, QString(), QMessageBox::Ok, Dialogs::Answer::Ok,
         QMessageBox::Ok, QMessageBox::NoIcon, QStringLiteral("Quorvane")},
        {Dialogs::Buttons::OkCancel, Dialogs::Icon::Critical, QStringLiteral("Files"), QMessageBox::Cancel,
         Dialogs::Answer::Cancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Critical,
         QStringLiteral("Files")},
        {Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation, QStringLiteral("Q"), QMessageBox::No,
         Dialogs::Answer::No, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Q")},
        {Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question, QStringLiteral("Q"), QMessageBox::Yes,
         Dialogs::Answer::Yes, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Question, QStringLiteral("Q")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.shownTitle));
        QString seenText, seenTitle;
        QMessageBox::StandardButtons seenButtons;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        willAnswer<QMessageBox>([&](QMessageBox& box) {
            seenText = box.text();
            seenTitle = box.windowTitle();
            seenButtons = box.standardButtons();
            seenIcon = box.icon();
            box.button(c.press)->click();
        });
        EXPECT_EQ(dialogs.messageBox(QStringLiteral("Line one\nLine two"), c.buttons, c.title, c.icon),
                  c.answer);
        EXPECT_EQ(seenText, QStringLiteral("Line one\nLine two"));
        EXPECT_EQ(seenTitle, c.shownTitle);
        EXPECT_EQ(seenButtons, c.shown);
        EXPECT_EQ(seenIcon, c.shownIcon);
    }
}

TEST_F(QtDialogsTest, inputBox_proposesTheAnswerAndCancelGivesNothing)
{
    QString proposed, title, prompt;
    willAnswer<QInputDialog>([&](QInputDialog& box) {
        // The proposal is read before setTextValue overwrites it.
        proposed = box.textValue();
        title = box.windowTitle();
        prompt = box.labelText();
        box.setTextValue(QStringLiteral("K1ABC"));
        box.accept();
    });
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Enter your CallSign"), QStringLiteral("CallSign"),
                               QStringLiteral("UNKNOWN")),
              QStringLiteral("K1ABC"));
    EXPECT_EQ(proposed, QStringLiteral("UNKNOWN"));
    EXPECT_EQ(title, QStringLiteral("CallSign"));
    EXPECT_EQ(prompt, QStringLiteral("Enter your CallSign"));

    // Cancel must give nullopt and not the proposed "W1AW".
    willAnswer<QInputDialog>([](QInputDialog& box) { box.reject(); });
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("p"), QString(), QStringLiteral("W1AW")), std::nullopt);

    // Accepting an emptied field gives an empty string, which does not compare equal to nullopt;
    // callers can therefore tell it from Cancel.
    willAnswer<QInputDialog>([](QInputDialog& box) {
        box.setTextValue(QString());
        box.accept();
    });
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("p"), QString(), QStringLiteral("W1AW")), QString())
        << "an empty answer is an answer";
}

TEST_F(QtDialogsTest, textsFromOutsideAreShownAsWrittenNotAsMarkup)
{
    const QString markup = QStringLiteral("<B>LOOK</B> <IMG SRC=\"/ETC/X.PNG\">");
    QStringList shown;
    const auto plainLabels = [&](QWidget& box) {
        for (const QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == markup)
                shown << (label->textFormat() == Qt::PlainText ? QStringLiteral("plain")
                                                               : QStringLiteral("markup"));
    };
    willAnswer<QMessageBox>([&](QMessageBox& box) {
        plainLabels(box);
        box.button(QMessageBox::Ok)->click();
    });
    dialogs.messageBox(markup, Dialogs::Buttons::Ok, QString(), Dialogs::Icon::None);
    willAnswer<QInputDialog>([&](QInputDialog& box) {
        plainLabels(box);
        box.reject();
    });
    EXPECT_EQ(dialogs.inputBox(markup, QStringLiteral("Remote Question:"), QString()), std::nullopt);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("plain"), QStringLiteral("plain")}));
}

// The width a window manager needs for a whole title: the title, drawn bold in the
// title bar's font, with room for the frame's icon and three buttons, each about one
// and a half text heights wide.
int wholeTitleWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 4 * metrics.height() * 3 / 2;
}

TEST_F(QtDialogsTest, boxesAreWideEnoughForTheirWholeTitleWithinTheScreen)
{
    const QString longTitle = QStringLiteral("Remote Question from a very talkative station ").repeated(8);
    struct Case {
        bool input;
        QString title;
        QString text;
    } cases[] = {
        {true, QStringLiteral("Band / Password Name"), QStringLiteral("Name?")},
        {true, QStringLiteral("Remote Question:"), QStringLiteral("QTH?")},
        {false, QStringLiteral("Quorvane Message from W1AW"), QStringLiteral("73")},
        {false, QString(), QStringLiteral("OK")},
        {true, longTitle, QStringLiteral("?")},
        {false, longTitle, QStringLiteral("!")},
    };
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.title.left(30)));
        int width = 0;
        QString shownTitle, shownText;
        const auto measure = [&](QWidget& box) {
            width = box.width();
            shownTitle = box.windowTitle();
        };
        if (c.input) {
            willAnswer<QInputDialog>([&](QInputDialog& box) {
                measure(box);
                shownText = box.labelText();
                box.reject();
            });
            EXPECT_EQ(dialogs.inputBox(c.text, c.title, QString()), std::nullopt);
        } else {
            willAnswer<QMessageBox>([&](QMessageBox& box) {
                measure(box);
                shownText = box.text();
                box.button(QMessageBox::Ok)->click();
            });
            EXPECT_EQ(dialogs.messageBox(c.text, Dialogs::Buttons::Ok, c.title, Dialogs::Icon::None),
                      Dialogs::Answer::Ok);
        }
        EXPECT_EQ(shownText, c.text);
        EXPECT_GE(width, std::min(wholeTitleWidth(shownTitle), screenWidth * 3 / 4)) << "title cut short";
        EXPECT_LE(width, screenWidth) << "wider than the screen";
    }
}

TEST_F(QtDialogsTest, openFileName_returnsTheChosenFileOrNothing)
{
    TempFolder folder;
    // The file has to exist for the dialog to accept it as one to open.
    ASSERT_TRUE(folder.write(QStringLiteral("Id.wav"), "RIFF"));
    willAnswer<QFileDialog>([&](QFileDialog& box) {
        box.selectFile(folder.file(QStringLiteral("Id.wav")));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog&>(box).accept(); // as the Open button does
    });
    EXPECT_EQ(dialogs.openFileName(QStringLiteral("Wave"), folder.path(), QStringLiteral("Waves (*.wav)")),
              folder.file(QStringLiteral("Id.wav")));

    // Cancel gives nullopt; the call also passes an empty filter.
    willAnswer<QFileDialog>([](QFileDialog& box) { box.reject(); });
    EXPECT_EQ(dialogs.openFileName(QStringLiteral("Wave"), folder.path(), QString()), std::nullopt);
}

} // namespace
