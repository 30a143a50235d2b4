// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/AnswerScans.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vexil {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The last "$" that still has a character after it, or -1.
qsizetype LastUsableDollar(const QByteArray &answer)
{
    const qsizetype last = answer.lastIndexOf('$');
    if (last < 0)
        return -1;
    if (last + 1 < answer.size())
        return last;
    // The final character is a "$": the one before it, if any, is the last usable one.
    return last > 0 ? answer.lastIndexOf('$', last - 1) : -1;
}

// Sign, digits, an optional fraction and an optional exponent, and at least one digit before the
// exponent: what a reader of real numbers on the wire accepts, and no "inf", "nan" or hex.
bool IsPlainRealNumber(const QByteArray &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    while (i < n && IsDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        int exponentDigits = 0;
        while (i < n && IsDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

bool HasPair(const QByteArray &answer, char first, char second)
{
    const char pair[2] = {first, second};
    return answer.indexOf(QByteArrayView(pair, 2)) >= 0;
}

std::optional<QByteArray> DollarBlock(const QByteArray &answer, char stop)
{
    const qsizetype dollar = answer.indexOf('$');
    if (dollar < 0 || dollar + 1 >= answer.size())
        return std::nullopt;
    const qsizetype end = answer.indexOf(stop, dollar + 1);
    return answer.mid(dollar + 1, end < 0 ? -1 : end - dollar - 1);
}

std::optional<qint32> LastDollarNumber(const QByteArray &answer)
{
    const qsizetype dollar = LastUsableDollar(answer);
    if (dollar < 0)
        return std::nullopt;
    qsizetype end = dollar + 1;
    while (end < answer.size() && IsDigit(answer[end]))
        ++end;
    if (end == dollar + 1)
        return std::nullopt;
    return ParseServerInt(answer.mid(dollar + 1, end - dollar - 1));
}

QByteArray LastDollarWord(const QByteArray &answer)
{
    const qsizetype dollar = LastUsableDollar(answer);
    if (dollar < 0)
        return {};
    const qsizetype end = answer.indexOf('#', dollar + 1);
    return answer.mid(dollar + 1, end < 0 ? -1 : end - dollar - 1);
}

QList<QByteArray> SplitTokens(const QByteArray &block)
{
    QList<QByteArray> tokens;
    tokens.reserve(block.count(' ') + 2);
    tokens.append(QByteArray()); // the text before the added first space
    qsizetype start = 0;
    for (qsizetype i = 0; i <= block.size(); ++i) {
        if (i == block.size() || block[i] == ' ') { // the added last space ends the final token
            tokens.append(block.mid(start, i - start));
            start = i + 1;
        }
    }
    return tokens;
}

std::optional<qint32> ParseServerInt(const QByteArray &text)
{
    const char *begin = text.constData();
    const char *end = begin + text.size();
    const char *digits = begin;
    if (digits != end && (*digits == '+' || *digits == '-'))
        ++digits;
    if (digits == end || !IsDigit(*digits))
        return std::nullopt;
    if (*begin == '+')
        ++begin; // from_chars takes a minus sign only
    qint32 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> ParseServerFloat(const QByteArray &text, double fallback)
{
    if (text.isEmpty())
        return fallback;
    QByteArray number = text;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char c = number[i];
        if (c != ' ' && c != '-' && !IsDigit(c)) {
            number[i] = '.'; // whatever separator the server used is ours now
            break;
        }
    }
    number = number.trimmed();
    if (!IsPlainRealNumber(number))
        return std::nullopt;
    double value = 0;
    const char *begin = number.constData();
    if (*begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, number.constData() + number.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QByteArray FormatServerFloat(double value)
{
    static constexpr double ZeroBelow = 0.00001; // smaller magnitudes are noise and go out as 0
    if (!std::isfinite(value) || std::fabs(value) < ZeroBelow)
        return QByteArrayLiteral("0");
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    QByteArray text(buffer);
    // "1.5E+20" and "1E-05" are written "1.5E20" and "1E-5".
    const qsizetype e = text.indexOf('E');
    if (e >= 0) {
        QByteArray mantissa = text.left(e);
        QByteArray exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith('-');
        exponent.remove(0, (negative || exponent.startsWith('+')) ? 1 : 0);
        while (exponent.size() > 1 && exponent.startsWith('0'))
            exponent.remove(0, 1);
        text = mantissa + 'E' + (negative ? "-" : "") + exponent;
    }
    return text;
}

} // namespace vexil
