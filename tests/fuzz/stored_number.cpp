// Numbers stored as text: any text reads as a 16-bit number or as nothing, and every
// number written in the stored form reads back as itself, with any text after it.
#include "FuzzInput.h"

#include "shell/StoredNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const int n = qint16(in.byte() | (in.byte() << 8));
    const QString text = QString::fromUtf8(in.rest());
    (void)Stored_Number(text);
    (void)Stored_Number(text.toUpper());

    FUZZ_CHECK(Stored_Number(Str_Number(n)) == n);
    // A number is ended by anything that cannot go on with it.
    if (!text.isEmpty() && !text.front().isDigit() && text.front() != QLatin1Char('.') &&
        text.front().toUpper() != QLatin1Char('E') && text.front().toUpper() != QLatin1Char('D'))
        FUZZ_CHECK(Stored_Number(Str_Number(n) + text) == n);
    return 0;
}
