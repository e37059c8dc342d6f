#include "services/LookupRequest.h"

#include "services/LookupHosts.h"
#include "services/LookupMethod.h"
#include "shell/Settings.h"

namespace {
const QString MainFile = QStringLiteral("Quorvane.INI");
const QString Section = QStringLiteral("CallSign");
const QString Missing = QStringLiteral("NOTFOUND");
} // namespace

LookupRequest::LookupRequest(Settings& settings, const LookupMethod& method, const LookupHosts& hosts)
    : settings_(settings), method_(method), hosts_(hosts)
{
}

QString LookupRequest::setting(const QString& key, const QString& def)
{
    QString value = settings_.Read_INI(MainFile, Section, key, Missing);
    if (value == Missing) {
        value = def;
        settings_.Write_INI(MainFile, Section, key, value);
    }
    return value;
}

bool LookupRequest::Build_Lookup_Request(QString& url, QString& body, const QString& call_sign)
{
    switch (method_.Get_Call_Server_Method()) {
    case LookupMethod::QRZ:
        url = setting(QStringLiteral("QRZ URL"),
                      QStringLiteral("http://") + hosts_.QRZ_Host + QStringLiteral("/cgi-bin/webcall"));
        body = setting(QStringLiteral("QRZ Post"),
                       QStringLiteral("call=|&myzip= &submit Search&form_name=callsign"));
        break;
    case LookupMethod::BuckMaster:
        url = setting(QStringLiteral("HAMCALL URL"), QStringLiteral("http://") + hosts_.HamCall_Host +
                                                         QStringLiteral("/cgi-bin/do_hamcall"));
        body = setting(QStringLiteral("HAMCALL Post"), QStringLiteral("entry=|&submit=Look up Callsign"));
        break;
    default:
        break;
    }
    const qsizetype p = body.indexOf(QLatin1Char('|'));
    if (p < 0)
        return false;
    // A call sign is letters, digits and "/", which go in as they are; any other
    // character is percent-encoded, so that a call sign from outside cannot add
    // fields of its own to the form ("&", "=") or break it. The bytes encoded are the
    // call sign's Latin-1 ones, the character set the client sends and reads pages in
    // ("\xDF" is "%DF"); a character beyond Latin-1 goes as "?" ("%3F").
    body = body.left(p) + QString::fromLatin1(call_sign.toLatin1().toPercentEncoding("/")) + body.mid(p + 1);
    return true;
}
