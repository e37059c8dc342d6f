// The university server's data handler: pieces of any text as the Telnet client hands
// them on, on the validation side and on the search side (with any searched call
// sign). A piece with a record lists it under its header and ends the query found;
// "0 RECORDS" ends it not found.
#include "FuzzInput.h"

#include "platform/core/ListBox.h"
#include "platform/core/TextBox.h"
#include "platform/telnet/TelnetClient.h"
#include "services/UalrLookup.h"
#include "support/CountingEventPass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::get();
    FuzzInput in(data, size);
    const uint8_t choice = in.byte();
    TextBox search;
    search.setText(QString::fromLatin1(in.field('\n')));

    TelnetClient telnet;
    CountingEventPass events;
    ListBox list;
    bool found = choice & 2;
    const QString host = QStringLiteral("127.0.0.1");
    UalrLookup lookup(telnet, found, list, (choice & 1) ? &search : nullptr, host, events);

    for (int n = 0; n < 16 && !in.atEnd(); ++n) {
        const int before = list.listCount();
        const bool wasFound = found;
        // The client hands on each received piece as Latin-1 text.
        const QString piece = QString::fromLatin1(in.field('\x01'));
        Q_EMIT telnet.DataIn(piece);
        const bool listed = list.listCount() > before;
        if (listed) {
            FUZZ_CHECK(found);
            FUZZ_CHECK(list.item(before) == QStringLiteral("Validated from UALR"));
        } else {
            FUZZ_CHECK(found == wasFound || !found);
        }
        for (int i = before; i < list.listCount(); ++i)
            FUZZ_CHECK(!list.item(i).contains(QLatin1Char('\n')));
    }
    return 0;
}
