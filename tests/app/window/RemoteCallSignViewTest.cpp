#include "WindowFixture.h"

#include <QLineEdit>

namespace {

// What "Remote Information / CallSign" shows while admission waits for a caller: in
// the look-up, then in the operator's question after the look-up found nothing.
struct RemoteCallSignView : WindowFixture, ::testing::WithParamInterface<bool> {};

TEST_P(RemoteCallSignView, showsTheCallerWhileAdmissionWaits)
{
    const bool found = GetParam();
    open();
    station->lookup.ValMthd.setIndex(Admission::QRZ);
    station->switches.Attended.setValue(CheckBox::Checked);
    auto* view = widget<QLineEdit>("CallSign0");
    ASSERT_TRUE(view);

    QString inLookUp;
    QString inQuestion = QStringLiteral("(not asked)");
    station->admission.Validate_Web_QRZ = [&](const QString&) {
        // A look-up's wait: events run meanwhile.
        settle(50);
        inLookUp = view->text();
        return found;
    };
    dialogs.answerMessage(Dialogs::Answer::No);
    dialogs.whileOpen([&] {
        settle(50);
        inQuestion = view->text();
    });
    station->boxes.CallSign[0].setText(QStringLiteral("K5ABC"));

    EXPECT_EQ(inLookUp, QStringLiteral("K5ABC"));
    EXPECT_EQ(inQuestion, found ? QStringLiteral("(not asked)") : QStringLiteral("K5ABC"));
    EXPECT_EQ(view->text(), QStringLiteral("K5ABC"));
}

INSTANTIATE_TEST_SUITE_P(LookUp, RemoteCallSignView, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "finds" : "findsNothing"); });

} // namespace
