/*
 * Drives a joystick and the busy detector on top of it by writing raw joystick records into a
 * pipe. The effects are read from the joystick's signals, the busy flag, a status bar panel, the
 * receive lines and the INI file. Records arrive through the event loop, so an expected change is
 * awaited with waitFor(), while settle() gives an unwanted one time to show up.
 */
#include "IdentFixture.h"

#include <QSignalSpy>

namespace {

using Cos = IdentFixture;

const QString Disabled = QStringLiteral("SYS:Joystick COS Detector - Disabled");
const QString Product = QStringLiteral("SYS:Joystick COS Detector - ProductName: ");

QString panel2(const StatusBar& status)
{
    return status.Panels[2].caption();
}

// Records number the buttons from 0 and the signals from 1, so record number 1 arrives as button
// 2. The opening record marks that same button as pressed, yet only the later press may count.
TEST_F(Cos, joystickOnAPipeDeliversButtonsFromOneAndSkipsTheOpeningState)
{
    QSignalSpy downs(&joystick, &Joystick::ButtonDown);
    QSignalSpy ups(&joystick, &Joystick::ButtonUp);
    joystick.setEnabled(true);
    ASSERT_TRUE(joystick.enabled());
    // The driver's state records at opening, then a press and release of its button 1,
    // the second record written in two pieces.
    pipe.record(JS_EVENT_BUTTON | JS_EVENT_INIT, 1, 1);
    pipe.record(JS_EVENT_AXIS, 0, 1200);
    pipe.press(2);
    // Zero initialisation leaves the value at 0, which means released.
    js_event up{};
    up.type = JS_EVENT_BUTTON;
    up.number = 1;
    // A record has 8 bytes: the first 3 lie inside its time field, and the other 5 bring the
    // value, type and number.
    pipe.writeBytes(reinterpret_cast<const char*>(&up), 3);
    ASSERT_TRUE(waitFor([&] { return downs.size() == 1; }));
    settle(50);
    EXPECT_EQ(ups.size(), 0) << "half a record is no event";
    pipe.writeBytes(reinterpret_cast<const char*>(&up) + 3, sizeof(up) - 3);
    ASSERT_TRUE(waitFor([&] { return ups.size() == 1; }));
    EXPECT_EQ(downs.at(0).at(0).toInt(), 2);
    EXPECT_EQ(ups.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(joystick.productName().contains(pipe.path)) << "a pipe gives no driver name";
}

TEST_F(Cos, noJoystickDeviceStaysDisabledAndSaysSoInItsName)
{
    Joystick none(folder.file(QStringLiteral("no-such-js")));
    none.setEnabled(true);
    EXPECT_FALSE(none.enabled());
    EXPECT_TRUE(none.productName().startsWith(QStringLiteral("No joystick at ") + none.device()))
        << none.productName().toStdString();
}

TEST_F(Cos, checkingTheBoxStoresItAndShowsTheProductAndClearingItDisables)
{
    ASSERT_TRUE(ident.cos.COS_Avail.setValue(CheckBox::Checked));
    EXPECT_TRUE(joystick.enabled());
    EXPECT_EQ(panel2(status), QStringLiteral("COS Available"));
    EXPECT_EQ(rcv().last(), Product + joystick.productName());
    EXPECT_EQ(read(QStringLiteral("Quorvane.INI"), QStringLiteral("WAVE"), QStringLiteral("COS ENABLED")),
              QStringLiteral("1"));
    // The file holds a blank before the number, while the read above returns it without one.
    EXPECT_TRUE(file("Quorvane.INI").contains("COS ENABLED= 1"));
    EXPECT_EQ(events.count(), 1) << "one event pass after switching the joystick";

    ident.cos.COS_Avail.setValue(CheckBox::Unchecked);
    EXPECT_FALSE(joystick.enabled());
    EXPECT_EQ(panel2(status), QStringLiteral("COS Not Available"));
    EXPECT_EQ(rcv().last(), Disabled);
    EXPECT_TRUE(file("Quorvane.INI").contains("COS ENABLED= 0"));
}

TEST_F(Cos, buttonTwoSetsAndClearsTheBusyFlagAndOtherButtonsChangeNothing)
{
    ident.cos.COS_Avail.setValue(CheckBox::Checked);
    pipe.press(1);
    pipe.press(3);
    // Buttons 1 and 3 go down the same pipe first, so they have been handled by the time the busy
    // flag is seen.
    pipe.press(2);
    ASSERT_TRUE(waitFor([&] { return ident.cos.COS_Busy; }));
    EXPECT_EQ(panel2(status), QStringLiteral("COS Busy"));
    EXPECT_TRUE(ident.cos.holdsBack());

    pipe.release(1);
    pipe.release(3);
    // Nothing is expected to change here, so there is no condition to wait for and a fixed time
    // has to do.
    settle(50);
    EXPECT_TRUE(ident.cos.COS_Busy);
    EXPECT_EQ(panel2(status), QStringLiteral("COS Busy"));

    pipe.release(2);
    ASSERT_TRUE(waitFor([&] { return !ident.cos.COS_Busy; }));
    EXPECT_EQ(panel2(status), QStringLiteral("COS Clear"));
}

TEST_F(Cos, clearingTheBoxWhileHeldFreesTheChannelAndStopsTheEvents)
{
    ident.cos.COS_Avail.setValue(CheckBox::Checked);
    pipe.press(2);
    ASSERT_TRUE(waitFor([&] { return ident.cos.COS_Busy; }));
    // The button is still down. Switching off has to clear the flag itself, since a release would
    // no longer be delivered.
    ident.cos.COS_Avail.setValue(CheckBox::Unchecked);
    EXPECT_FALSE(ident.cos.COS_Busy);
    EXPECT_EQ(panel2(status), QStringLiteral("COS Not Available"));
    pipe.press(2);
    settle(50);
    EXPECT_FALSE(ident.cos.COS_Busy);
    EXPECT_EQ(panel2(status), QStringLiteral("COS Not Available"));
}

TEST_F(Cos, aBusyFlagHoldsBackOnlyWhileTheBoxIsChecked)
{
    // The flag is set by hand, without a button, to show that holdsBack() needs both the flag and
    // the checked box.
    ident.cos.COS_Busy = true;
    EXPECT_FALSE(ident.cos.holdsBack());
    ident.cos.COS_Avail.setValue(CheckBox::Checked);
    EXPECT_FALSE(ident.cos.COS_Busy) << "switching on counts the channel free";
    ident.cos.COS_Busy = true;
    EXPECT_TRUE(ident.cos.holdsBack());
}

TEST_F(Cos, aDeviceThatGoesAwayClearsTheBoxForThisRunWithOneNotice)
{
    ident.cos.COS_Avail.setValue(CheckBox::Checked);
    pipe.press(2);
    ASSERT_TRUE(waitFor([&] { return ident.cos.COS_Busy; }));
    // Both counts are taken before the loss, so the checks below see only what the loss itself
    // adds.
    const qsizetype before = rcv().size();
    const int passes = events.count();
    pipe.closeDevice();
    ASSERT_TRUE(waitFor([&] { return !joystick.enabled(); }));
    // The extra time would let a second notice arrive; exactly one line may be added.
    settle(100);
    ASSERT_EQ(rcv().size(), before + 1);
    EXPECT_TRUE(rcv().last().startsWith(QStringLiteral("SYS:Joystick COS Detector - Lost: ")))
        << rcv().last().toStdString();
    EXPECT_FALSE(ident.cos.COS_Busy) << "a vanished device does not keep the channel busy";
    EXPECT_EQ(panel2(status), QStringLiteral("COS Not Available"));
    EXPECT_EQ(ident.cos.COS_Avail.value(), CheckBox::Unchecked) << "the box says the detection is off";
    EXPECT_EQ(events.count(), passes) << "no event pass inside the joystick's own event";
    // The box was cleared without the store that a user's click makes: clicking it off writes 0,
    // losing the device leaves 1.
    EXPECT_EQ(read(QStringLiteral("Quorvane.INI"), QStringLiteral("WAVE"), QStringLiteral("COS ENABLED")),
              QStringLiteral("1"))
        << "the stored setting stays for the next start-up";
    EXPECT_TRUE(file("Quorvane.INI").contains("COS ENABLED= 1"));

    // Plugged back in: one tick switches it on again.
    pipe.plugIn();
    ASSERT_TRUE(ident.cos.COS_Avail.setValue(CheckBox::Checked));
    EXPECT_TRUE(joystick.enabled());
    EXPECT_EQ(panel2(status), QStringLiteral("COS Available"));
    EXPECT_EQ(rcv().last(), Product + joystick.productName());
    pipe.press(2);
    EXPECT_TRUE(waitFor([&] { return ident.cos.COS_Busy; }));
}

TEST_F(Cos, startUpRestoresTheStoredBox)
{
    struct Case {
        QByteArray stored;
        int box;
        QString panel;
        QByteArray written;
    };
    // Only a stored 1 checks the box. The 7 is neither state, so it loads as unchecked and is
    // written back as 0.
    const Case cases[] = {
        {"", 0, QStringLiteral("COS Not Available"), ""},
        {"COS ENABLED= 1\r\n", 1, QStringLiteral("COS Available"), "COS ENABLED= 1"},
        {"COS ENABLED=7\r\n", 0, QStringLiteral("COS Not Available"), "COS ENABLED= 0"},
    };
    for (const Case& c : cases) {
        // Each case has its own folder, settings, status bar and joystick, so nothing stored by
        // one case reaches the next. The detector is built last because it is given the others,
        // and so it is destroyed first.
        TempFolder f;
        f.write(QStringLiteral("Quorvane.INI"), "[WAVE]\r\n" + c.stored);
        Settings s{f.path(), ini, clock};
        StatusBar bar;
        Joystick js{pipe.path};
        CosDetector cos(s, receive, bar, events, js);
        // A caption that loading never sets makes a panel left untouched show up as a failure.
        bar.Panels[2].setCaption(QStringLiteral("before"));
        cos.Load_COS();
        EXPECT_EQ(cos.COS_Avail.value(), c.box) << c.stored.constData();
        EXPECT_EQ(bar.Panels[2].caption(), c.panel) << c.stored.constData();
        EXPECT_TRUE(f.read(QStringLiteral("Quorvane.INI")).contains(c.written)) << c.stored.constData();
    }
}

} // namespace
