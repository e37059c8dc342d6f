// Times the evaluation of a reply page at the size cap of the look-ups against a bare
// pass over the same page, in one run. Two pages of about 1 MiB in many short lines:
// a QRZ record (search side: upper case, the record split into list lines) and a
// HamCall page (upper case, links rewritten, the location page written, tags
// stripped, lines filtered into the list). The baseline upper-cases the page and
// splits it at its line ends into a list of texts. Prints the minimum and the median
// of RUNS runs of each, in seconds, and the ratios evaluation / baseline.
//
//   bench_page_eval [--runs N] [--lines L]

#include "platform/core/Clock.h"
#include "platform/core/ListBox.h"
#include "platform/ini/IniControl.h"
#include "services/LookupMethod.h"
#include "services/PageEvaluation.h"
#include "shell/Settings.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString qrzPage(int lines)
{
    QString page = QStringLiteral("<html>1 match was returned\n<pre>  Callsign: W1AW\n");
    for (int i = 0; i < lines; ++i)
        page += QStringLiteral("Field %1: some value of the record\r\n").arg(i);
    return page + QStringLiteral("<a href=\"/location.html\">map</a>\n</pre></html>\n");
}

QString hamCallPage(int lines)
{
    QString page = QStringLiteral("<HTML><BODY>\n");
    for (int i = 0; i < lines; ++i)
        page += QStringLiteral("<B>Line %1</B> <A HREF=\"/x%1.html\">text</A>\n").arg(i);
    return page + QStringLiteral("Latitude 1 Longitude 2\n</BODY></HTML>");
}

QStringList baseline(const QString& page)
{
    return page.toUpper().split(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = std::max(1, argument(args, QStringLiteral("--runs"), 9));
    const int lines = std::max(1, argument(args, QStringLiteral("--lines"), 25000));

    QTemporaryDir folder;
    IniControl ini;
    SystemClock clock;
    Settings settings(folder.path(), ini, clock);
    LookupMethod method(settings);
    const QString host = QStringLiteral("hamcall.example");
    PageEvaluation evaluation(method, folder.path(), host);

    struct Case {
        const char* name;
        int method;
        QString page;
    };
    const Case cases[] = {{"QRZ record", LookupMethod::QRZ, qrzPage(lines)},
                          {"HamCall page", LookupMethod::BuckMaster, hamCallPage(lines)}};
    int failures = 0;
    for (const Case& c : cases) {
        method.ValMthd.setIndex(c.method);
        std::vector<double> evaluated;
        std::vector<double> bare;
        qsizetype listed = 0;
        qsizetype split = 0;
        for (int run = 0; run < runs; ++run) {
            QString buffer = c.page;
            ListBox list;
            bool found = false;
            evaluated.push_back(seconds([&] { evaluation.Parse_Search_Page(buffer, found, list); }));
            listed = list.listCount();
            if (!found)
                ++failures;
            bare.push_back(seconds([&] { split = baseline(c.page).size(); }));
        }
        const Figures e = figures(evaluated);
        const Figures b = figures(bare);
        std::printf("%-13s %8lld chars %7lld lines listed (baseline %lld)\n", c.name,
                    (long long)c.page.size(), (long long)listed, (long long)split);
        std::printf("  evaluation  min %.6f s  median %.6f s\n", e.min, e.median);
        std::printf("  baseline    min %.6f s  median %.6f s\n", b.min, b.median);
        std::printf("  ratio       min %.1f  median %.1f\n", e.min / b.min, e.median / b.median);
    }
    if (failures)
        std::printf("FAILED: %d evaluations did not find the call sign\n", failures);
    return failures ? 1 : 0;
}
