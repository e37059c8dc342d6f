#include "shell/StoredNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLeadingBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}
// The power of ten of the first significant digit of a plain decimal number as
// collected below ("123.4" 2, "0.05" -2, "1e-7" -7); the exponent saturates, so any
// length of digits is safe. Only called for a number with a non-zero digit.
long long decimalOrder(const std::string& number)
{
    constexpr long long Bound = 1'000'000'000'000LL;
    const std::size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min(Bound, exponent * 10 + (number[i] - '0'));
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    long long position = 0; // of the first significant digit, counted from the point
    bool found = false;
    for (std::size_t i = 0; i < mantissa.size() && !found; ++i) {
        if (mantissa[i] >= '1' && mantissa[i] <= '9') {
            position = i < point ? (long long)(point - i - 1) : -(long long)(i - point);
            found = true;
        }
    }
    return position + exponent;
}
} // namespace

double Leading_Number(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isLeadingBlank(text.at(i)))
        ++i;

    // The longest plain decimal number at i, copied in the form from_chars reads.
    std::string number;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        if (text.at(i) == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    qsizetype digits = 0;
    for (; i < n && isDigit(text.at(i)); ++i, ++digits)
        number += char(text.at(i).unicode());
    if (i < n && text.at(i) == QLatin1Char('.')) {
        number += '.';
        for (++i; i < n && isDigit(text.at(i)); ++i, ++digits)
            number += char(text.at(i).unicode());
    }
    if (digits == 0)
        return 0;
    if (i < n && QStringLiteral("eEdD").contains(text.at(i))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exponent += char(text.at(j++).unicode());
        const qsizetype first = j;
        for (; j < n && isDigit(text.at(j)); ++j)
            exponent += char(text.at(j).unicode());
        if (j > first)
            number += exponent;
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small to tell from 0 (1E-400, 0.000...1) or too large for any type (1E400,
        // 1000...0E-10): decided by the number's order of magnitude.
        if (decimalOrder(number) < 0)
            return 0;
        return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (error != std::errc())
        return std::nan("");
    return value;
}

std::optional<qint16> Stored_Number(const QString& text)
{
    const double value = Leading_Number(text);
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode rounds a half to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return qint16(rounded);
}

QString Str_Number(int n)
{
    return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n);
}
