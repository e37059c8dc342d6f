/*
 * Puts one caller who is not on file through the station's admission for each row of Cases and
 * checks the traces this leaves: state, user entry, log, requests and status bar. SetUp turns the
 * row into a settings file that names the method and points it at a loopback server or a closed
 * port, which has to be done before Load. The test body then enters the call sign and derives its
 * expectations from the row.
 */
#include "app/station/StationFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackTelnetServer.h"

namespace {

// An unlisted caller put through each look-up method of the Validation tab, with the
// service up (found) or not reachable (the attended operator decides).
struct Case {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int method;
    bool serviceUp;
    // No in the rows where the service finds the caller, so that admission there cannot come from
    // an answered question.
    Dialogs::Answer operatorSays;
    // Expected:
    QString entry;
    // Null leaves the log unchecked.
    const char* logged;
};

// The operator's yes is logged in different words by method: Manual after QRZ, Validate Manual
// after BuckMaster.
const Case Cases[] = {
    {"qrzFinds", LookupMethod::QRZ, true, Dialogs::Answer::No, QStringLiteral("Validated thru QRZ"),
     "=Action:Validate QRZ User:K5ABC"},
    {"hamCallFinds", LookupMethod::BuckMaster, true, Dialogs::Answer::No,
     QStringLiteral("Validated thru BuckMaster"), "=Action:Validate BuckMaster User:K5ABC"},
    {"universityServerFinds", LookupMethod::UALR, true, Dialogs::Answer::No,
     QStringLiteral("Validated thru UALR"), "=Action:Validate UALR User:K5ABC"},
    {"qrzUnreachableOperatorAllows", LookupMethod::QRZ, false, Dialogs::Answer::Yes,
     QStringLiteral("Validated thru MANUAL"), "=Action:Manual User:K5ABC"},
    {"hamCallUnreachableOperatorAllows", LookupMethod::BuckMaster, false, Dialogs::Answer::Yes,
     QStringLiteral("Validated thru MANUAL"), "=Action:Validate Manual User:K5ABC"},
    {"universityServerUnreachableOperatorRefuses", LookupMethod::UALR, false, Dialogs::Answer::No, QString(),
     nullptr},
};

// Lets GoogleTest print a failing row by its name.
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

const QByteArray QrzPage = "<html><body>1 match was returned\n"
                           "<pre>  Callsign: K5ABC\n\rName: John\n\r</pre></body></html>\n";
const QByteArray HamCallPage = "<HTML><BODY><B>K5ABC</B> John Smith\n<I>Austin, TX</I>\n"
                               "Latitude 30.3 Longitude -97.7\nIf you know more, tell us\n</BODY></HTML>";

struct AdmissionLookup : StationFixture, ::testing::WithParamInterface<Case> {
    LoopbackHttpServer web;
    std::unique_ptr<LoopbackTelnetServer> university;

    void SetUp() override
    {
        // The university server is reached on its fixed port, at the host named here.
        qputenv("UALR_HOST", "127.0.0.1");
        StationFixture::SetUp();
        const Case& c = GetParam();
        ASSERT_TRUE(web.listening());
        // With the service down no server is made, so the query to port 2000 finds no listener of
        // this test.
        if (c.serviceUp && c.method == LookupMethod::UALR) {
            university = std::make_unique<LoopbackTelnetServer>(QStringLiteral("127.0.0.1"), 2000);
            if (!university->listening())
                GTEST_SKIP() << "port 2000 on 127.0.0.1 is taken: " << university->error().toStdString();
            university->pieces = {QByteArray("1 RECORDS\n\rK5ABC JOHN SMITH\n\r")};
        }
        web.page(QStringLiteral("/qrz"), QrzPage);
        web.page(QStringLiteral("/hamcall"), HamCallPage);
        // A service that is down: nothing listens on the port of its address.
        const QString down = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
        const QByteArray urls =
            "QRZ URL=" + (c.serviceUp ? web.url(QStringLiteral("/qrz")) : down).toLatin1() +
            "\r\nHAMCALL URL=" + (c.serviceUp ? web.url(QStringLiteral("/hamcall")) : down).toLatin1() +
            "\r\n";
        folder.write(QStringLiteral("Quorvane.INI"),
                     "[Quorvane]\r\nCallSign=W1AW\r\nAttended= 1\r\n"
                     "Call Server Method= " +
                         QByteArray::number(c.method) + "\r\n[Mode]\r\nReceiver= 1\r\n[CallSign]\r\n" + urls);
        ASSERT_TRUE(station->Load());
        // Makes sure the row runs the method it names and not a default.
        ASSERT_EQ(station->lookup.Get_Call_Server_Method(), c.method);
    }
    // The environment belongs to the whole process, and later tests must not inherit the host.
    void TearDown() override { qunsetenv("UALR_HOST"); }

    static quint16 closedPort()
    {
        // Port 0 lets the system pick a free port. The probe closes as it goes out of scope, so
        // the returned number has no listener left.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
};

TEST_P(AdmissionLookup, anUnlistedCallerIsValidatedThroughTheChosenService)
{
    const Case& c = GetParam();
    dialogs.answerMessage(c.operatorSays);
    // Setting the text runs the whole admission, any question included, before it returns. The
    // answer is therefore queued first, and the checks below need no wait.
    station->boxes.CallSign[0].setText(QStringLiteral("K5ABC"));

    const bool admitted = !c.entry.isEmpty();
    EXPECT_EQ(station->state.Caller_Admitted, admitted);
    EXPECT_EQ(station->settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"),
                                         QStringLiteral("K5ABC"), QString()),
              c.entry);
    if (c.logged) {
        EXPECT_TRUE(log().contains(c.logged)) << log().constData();
    }
    // The operator is asked exactly when the service could not be asked.
    EXPECT_EQ(dialogs.asked().size(), c.serviceUp ? 0u : 1u);
    // Tells a find by the service from admission: after the operator's yes the caller is admitted
    // while this is still false.
    EXPECT_EQ(station->lookups.Validate_Found, c.serviceUp);
    EXPECT_EQ(station->lookups.ValLst.items().isEmpty(), !c.serviceUp);
    const QStringList requests = iphone->requests();
    // Each outcome sends its own request and must not send the other.
    EXPECT_EQ(requests.contains(QStringLiteral("Connect|")), admitted);
    EXPECT_EQ(requests.contains(QStringLiteral("Disconnect|")), !admitted);
    EXPECT_EQ(rcv().contains(QStringLiteral("SND:INFO:Quorvane - Version:5.0.84")), admitted);
    EXPECT_EQ(station->StatusBar1.Panels[1].caption(),
              QStringLiteral("CONNECTED TO:") + (admitted ? c.entry : QStringLiteral("K5ABC")));
    if (university) {
        // The whole received text is compared, so a repeated query would fail here too.
        EXPECT_EQ(university->received(), QByteArray("K5ABC\n\r"));
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, AdmissionLookup, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
