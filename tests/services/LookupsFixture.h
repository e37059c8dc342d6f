#pragma once

#include "platform/core/MousePointer.h"
#include "services/LookupMethod.h"
#include "services/Lookups.h"
#include "support/CountingEventPass.h"
#include "support/LoopbackHttpServer.h"
#include "support/ShellParts.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

// A station's look-ups over a fresh program folder, with a loopback HTTP server as
// both web services and 127.0.0.1 as the university server.
class LookupsFixture : public ::testing::Test, protected ShellParts {
protected:
    static constexpr const char* QrzPath = "/cgi-bin/webcall";
    static constexpr const char* HamCallPath = "/cgi-bin/do_hamcall";

    void SetUp() override
    {
        ASSERT_TRUE(web.listening());
        LookupHosts hosts;
        hosts.QRZ_Host = hosts.HamCall_Host = web.url(QString()).mid(7); // "127.0.0.1:port"
        hosts.UALR_Host = QStringLiteral("127.0.0.1");
        lookups = std::make_unique<Lookups>(settings, method, receive, events, pointer, hosts);
    }

    void useMethod(int m) { method.ValMthd.setIndex(m); }
    QString read(const QString& key)
    {
        return settings.Read_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"), key,
                                 QStringLiteral("NOTFOUND"));
    }
    QStringList shown() const { return receive.Rcv.items(); }
    QString hamCallPrefix() const { return QStringLiteral("=\"http://") + lookups->hosts.HamCall_Host + "/"; }

    LookupMethod method{settings};
    CountingEventPass events;
    MousePointer pointer;
    LoopbackHttpServer web;
    std::unique_ptr<Lookups> lookups;
};

// Reply pages in the form the services' markers describe.
namespace Pages {
// A QRZ record of more than five lines, its lines ending LF CR, with a blank line
// and the map link line after them.
inline const QByteArray QrzFound =
    "<html><body>1 match was returned\n"
    "<pre>  Callsign: W1AW\n\rName: Hiram\n\rStreet: 225 Main\n\rCity: Newington\n\rState: CT\n\r"
    "Country: USA\n\r\n\r<a href=\"/location.html\">Map</a>\n\rAfter the map\n\r</pre></body></html>\n";
inline const QByteArray QrzNotFound = "<html>Callsign W9XYZ not found</html>\n";
inline const QByteArray QrzNeither = "<html>The server is busy</html>\n";
inline const QByteArray HamCallFound =
    "<HTML><BODY><A HREF=\"/images/logo.gif\">Logo</A><IMG SRC=/pics/x.gif>\n"
    "<B>W1AW</B> Hiram Percy Maxim\n"
    "<I>Newington, CT</I>\n"
    "Latitude 41.7 Longitude -72.7\n"
    "If you know more, tell us\n"
    "X\n"
    "NEW! Listings\n"
    "Never listed\n"
    "</BODY></HTML>";
inline const QByteArray HamCallWasNotFound = "<html><body>W9XYZ was not found.</body></html>";
inline const QByteArray HamCallNotInDatabase =
    "<html><body>W9XYZ\nLatitude 0 Longitude 0\n<p>Not found in the database</body></html>";
} // namespace Pages
