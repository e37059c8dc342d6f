// The look-up reply pages: any page, evaluated for validation and for search by the
// QRZ or the HamCall rules. The found flag and the list only grow by the page's own
// lines; a HamCall page leaves its location page in the folder and its rewritten
// text in the buffer.
#include "FuzzInput.h"

#include "platform/core/ListBox.h"
#include "platform/ini/IniControl.h"
#include "services/LookupMethod.h"
#include "services/PageEvaluation.h"
#include "shell/Latin1Upper.h"
#include "shell/Settings.h"
#include "support/FakeClock.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& env = FuzzEnvironment::get();
    FuzzInput in(data, size);
    const uint8_t choice = in.byte();
    const QString host = QString::fromLatin1(in.field('\n'));
    // Pages arrive as bytes and are taken as Latin-1.
    const QString original = QString::fromLatin1(in.rest());

    IniControl ini;
    FakeClock clock;
    Settings settings(env.folder(), ini, clock);
    LookupMethod method(settings);
    const bool hamCall = choice & 1;
    method.ValMthd.setIndex(hamCall ? LookupMethod::BuckMaster : LookupMethod::QRZ);
    const PageEvaluation evaluation(method, env.folder(), host);

    QFile::remove(evaluation.locationPath());
    ListBox list;
    list.addItem(QStringLiteral("earlier"));
    bool found = choice & 2;
    QString page = original;
    if (choice & 4)
        evaluation.Parse_Search_Page(page, found, list);
    else
        evaluation.Parse_Validate_Page(page, found, list);

    FUZZ_CHECK(list.listCount() >= 1 && list.item(0) == QStringLiteral("earlier"));
    const bool notFound = Latin1_Upper(original).contains(QLatin1String("WAS NOT FOUND"));
    if (!hamCall || notFound) {
        FUZZ_CHECK(page == original);
        FUZZ_CHECK(!QFile::exists(evaluation.locationPath()));
        // At most a header and five lines on the validation side.
        if (!hamCall && !(choice & 4))
            FUZZ_CHECK(list.listCount() <= 1 + 2 + 5);
    } else {
        QFile location(evaluation.locationPath());
        FUZZ_CHECK(location.open(QIODevice::ReadOnly));
        FUZZ_CHECK(location.readAll() == page.toLatin1() + "\r\n");
        FUZZ_CHECK(list.item(list.listCount() - 1) == QStringLiteral(": ") + evaluation.locationPath());
    }
    return 0;
}
