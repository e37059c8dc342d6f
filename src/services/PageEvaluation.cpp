#include "services/PageEvaluation.h"

#include "platform/core/ListBox.h"
#include "platform/ini/AtomicReplace.h"
#include "services/LineWalk.h"
#include "services/LookupMethod.h"
#include "shell/Blanks.h"
#include "shell/Latin1Upper.h"

namespace {

const QString Stars = QString(18, QLatin1Char('*'));

void addHeader(ListBox& list)
{
    list.addItem(QStringLiteral("Validated from QRZ"));
    list.addItem(Stars);
}

} // namespace

PageEvaluation::PageEvaluation(const LookupMethod& method, QString folder, const QString& hamCallHost)
    : method_(method), folder_(std::move(folder)), hamCallHost_(hamCallHost)
{
}

void PageEvaluation::Parse_Validate_Page(QString& page, bool& found, ListBox& list) const
{
    evaluate(page, found, list, &PageEvaluation::qrzValidate);
}

void PageEvaluation::Parse_Search_Page(QString& page, bool& found, ListBox& list) const
{
    evaluate(page, found, list, &PageEvaluation::qrzSearch);
}

void PageEvaluation::evaluate(QString& page, bool& found, ListBox& list, QrzRules qrz) const
{
    const int m = method_.Get_Call_Server_Method();
    if (m == LookupMethod::QRZ)
        (this->*qrz)(Latin1_Upper(page), found, list);
    else if (m == LookupMethod::BuckMaster)
        hamCall(page, found, list);
}

void PageEvaluation::qrzValidate(const QString& page, bool& found, ListBox& list) const
{
    if (page.contains(QLatin1String("NOT FOUND"))) {
        found = false;
        return;
    }
    if (!page.contains(QLatin1String("1 MATCH WAS RETURNED")))
        return;
    found = true;
    if (!page.contains(QLatin1String("<PRE>  CALLSIGN:")))
        return;
    // The record starts at the first "CALLSIGN:", which may lie before the marker.
    qsizetype at = page.indexOf(QLatin1String("CALLSIGN:"));
    addHeader(list);
    // Five lines; after each LF the character behind it is dropped too, and CRs stay
    // in the lines.
    for (int pass = 0; pass < 5; ++pass) {
        const qsizetype lf = page.indexOf(QLatin1Char('\n'), at);
        if (lf < 0)
            break;
        list.addItem(Trim_Blanks(page.mid(at, lf - at)));
        at = qMin(lf + 2, page.size());
    }
}

void PageEvaluation::qrzSearch(const QString& page, bool& found, ListBox& list) const
{
    if (page.contains(QLatin1String("NOT FOUND"))) {
        found = false;
        return;
    }
    if (!page.contains(QLatin1String("1 MATCH WAS RETURNED")))
        return;
    if (page.contains(QLatin1String("<PRE>  CALLSIGN:"))) {
        QString record = page.mid(page.indexOf(QLatin1String("CALLSIGN:")));
        record.replace(QLatin1Char('\r'), QLatin1Char(' '));
        addHeader(list);
        LineWalk walk(record);
        QString line;
        while (walk.next(line)) {
            if (line.contains(QLatin1String("LOCATION.HTML")))
                break;
            list.addItem(line);
        }
    }
    found = true;
}

void PageEvaluation::hamCall(QString& buffer, bool& found, ListBox& list) const
{
    QString page = Latin1_Upper(buffer);
    if (page.contains(QLatin1String("WAS NOT FOUND"))) {
        found = false;
        return;
    }
    // Links made absolute. Every occurrence is replaced in one pass; the prefix holds
    // no "=/" of its own, so this is what replacing the first one again and again gives,
    // and a host name of any text cannot make it run on.
    const QString prefix = QStringLiteral("=\"http://") + hamCallHost_ + QLatin1Char('/');
    page.replace(QLatin1String("=\"/"), prefix);
    page.replace(QLatin1String("=/"), prefix);
    buffer = page;

    // Failures ignored: a folder that cannot take the file leaves it unwritten.
    AtomicReplace::write(locationPath(), buffer.toLatin1() + QByteArrayLiteral("\r\n"));

    // Tags dropped from the buffer raised to upper case (the link prefix is lower case
    // in it); each tag's start becomes a line break.
    QString text;
    text.reserve(buffer.size());
    bool inside = false;
    for (const QChar c : Latin1_Upper(buffer)) {
        if (c == QLatin1Char('<')) {
            inside = true;
            text.append(QLatin1Char('\n'));
        } else if (c == QLatin1Char('>')) {
            inside = false;
        }
        if (!inside && c != QLatin1Char('>'))
            text.append(c);
    }

    LineWalk walk(text);
    QString line;
    while (walk.next(line)) {
        if (line.size() < 2)
            continue;
        if (line.contains(QLatin1String("LONGITUDE")))
            found = true;
        if (line.contains(QLatin1String("NEW!")) || line.contains(QLatin1String("IF YOU NOTICE"))) {
            walk.stop();
            line.clear();
        }
        if (line.contains(QLatin1String("IF YOU KNOW")))
            line.clear();
        if (line.contains(QLatin1String("NOT FOUND IN THE DATABASE"))) {
            line.clear();
            found = false;
        }
        if (!line.isEmpty())
            list.addItem(line);
    }
    list.addItem(QStringLiteral("Use your Web Browser and Open File:"));
    list.addItem(QStringLiteral(": ") + locationPath());
}
