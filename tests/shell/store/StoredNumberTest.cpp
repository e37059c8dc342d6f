/*
 * Checks the two directions between a number and its stored text: one reads the 16-bit number a
 * text begins with, the other writes a number with a leading blank or minus. An empty optional
 * means out of range, while text without a number reads as 0. The second test feeds the writer's
 * output back to the reader.
 */
#include "shell/StoredNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(StoredNumber, readsTheNumberTheTextBeginsWith)
{
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is judged
    // after rounding: 32767.4 fits, 32767.5 becomes 32768 and gives nothing, and -32768.5 comes
    // back to -32768. D serves as an exponent letter like E, and an exponent without digits is
    // ignored, so "1e+" is 1.
    const struct {
        QString text;
        std::optional<int> number;
    } cases[] = {
        {"  12abc", 12},
        {"2.5", 2},
        {"3.5", 4},
        {"-1", -1},
        {"-2.5", -2},
        {"0.5", 0},
        {"1.5", 2},
        {"2.50001", 3},
        {"", 0},
        {"abc", 0},
        {" 1", 1},
        {" 0", 0},
        {"\t 5", 5},
        {"\r\n7", 7},
        {"1 2", 1},
        {"+7", 7},
        {"5.", 5},
        {".5", 0},
        {".51", 1},
        {"-", 0},
        {"-x", 0},
        {"&H10", 0},
        {"1E3", 1000},
        {"1d2", 100},
        {"1e", 1},
        {"1e+", 1},
        {"2E-1", 0},
        {"0001550", 1550},
        {"32767", 32767},
        {"32767.4", 32767},
        {"32767.5", std::nullopt},
        {"32768", std::nullopt},
        {"-32768", -32768},
        {"-32768.5", -32768},
        {"-32769", std::nullopt},
        {"1e5", std::nullopt},
        {"1E-400", 0},
        {"1E400", std::nullopt},
        {QString(400, QLatin1Char('9')), std::nullopt},
        {"-0", 0},
        // Too small or too large for any type: decided by the value, not by its spelling.
        {"0." + QString(330, QLatin1Char('0')) + "1", 0},
        {"-0." + QString(330, QLatin1Char('0')) + "1", 0},
        {"1" + QString(400, QLatin1Char('0')) + "e-10", std::nullopt},
        {"0." + QString(400, QLatin1Char('0')) + "1e+20", 0},
        {"1e-99999999999999999999", 0},
        {"1e99999999999999999999", std::nullopt},
        {"-1E400", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<qint16> got = Stored_Number(c.text);
        // Stops the test on a mismatch, since c.number is dereferenced below whenever got holds a
        // value.
        ASSERT_EQ(got.has_value(), c.number.has_value()) << '"' << c.text.toStdString() << '"';
        if (got) {
            EXPECT_EQ(*got, *c.number) << '"' << c.text.toStdString() << '"';
        }
    }
}

TEST(StoredNumber, writesABlankInPlaceOfThePlusSign)
{
    const struct {
        int n;
        const char* text;
    } cases[] = {{1, " 1"}, {0, " 0"}, {1550, " 1550"}, {-1, "-1"}, {-32768, "-32768"}, {32767, " 32767"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Str_Number(c.n).toStdString(), c.text);
        EXPECT_EQ(Stored_Number(Str_Number(c.n)), qint16(c.n));
    }
}

} // namespace
