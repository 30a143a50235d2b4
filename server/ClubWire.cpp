// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubWire.h"

#include "core/AnsiText.h"

#include <QStringDecoder>

#include <cmath>

namespace vexil::club {

namespace {

// Reads the game's posted bodies and prepares texts and numbers for the answers. Parse splits at
// "&" and "=" before decoding percent escapes, so an escaped separator inside a value stays data,
// and it keeps the values as bytes. Text, Int and Real look a field up through Find and convert it
// on request, giving nothing for a missing key or a malformed value. The free functions at the end
// work the other way, cleaning and encoding what is sent out.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<QByteArray> PercentDecode(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%') {
            // Both hex digits must be present: "%41" gives 4 * 16 + 1 = 65, "A", while a body cut
            // off at "%4" is refused before reading past the end.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out.append(char(high * 16 + low));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

std::optional<WireFields> WireFields::Parse(const QByteArray &body)
{
    WireFields fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // Covers a missing "=" (-1) and an empty key (0). An empty value, as in "a=", is accepted.
        if (equals <= 0)
            return std::nullopt;
        std::optional<QByteArray> key = PercentDecode(QByteArrayView(pair).first(equals));
        std::optional<QByteArray> value = PercentDecode(QByteArrayView(pair).sliced(equals + 1));
        if (!key || !value)
            return std::nullopt;
        fields.fields_.append({std::move(*key), std::move(*value)});
    }
    return fields;
}

const WireField *WireFields::Find(const char *key) const
{
    // With duplicate keys the first one in the body wins.
    for (const WireField &field : fields_)
        if (field.Key == key)
            return &field;
    return nullptr;
}

bool WireFields::Has(const char *key) const
{
    return Find(key) != nullptr;
}

std::optional<QString> WireFields::Text(const char *key, BodyForm form) const
{
    const WireField *field = Find(key);
    if (!field)
        return std::nullopt;
    if (form == BodyForm::PlainText)
        return FromAnsi(field->Bytes);
    // Stateless makes a sequence cut off at the end an error instead of input held for a next
    // call. The decoding runs when the result is stored in the QString, so hasError must come
    // after it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(field->Bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

std::optional<qint32> WireFields::Int(const char *key) const
{
    const WireField *field = Find(key);
    // Eleven characters fit the longest value, "-2147483648".
    if (!field || field->Bytes.isEmpty() || field->Bytes.size() > 11)
        return std::nullopt;
    for (qsizetype i = 0; i < field->Bytes.size(); ++i) {
        const char c = field->Bytes[i];
        const bool sign = i == 0 && (c == '-' || c == '+');
        // toLongLong would accept surrounding spaces, so they are refused here. A lone sign passes
        // this loop and fails in the conversion.
        if (!sign && (c < '0' || c > '9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = field->Bytes.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

std::optional<double> WireFields::Real(const char *key) const
{
    const WireField *field = Find(key);
    if (!field || field->Bytes.isEmpty() || field->Bytes.size() > 40)
        return std::nullopt;
    QByteArray text = field->Bytes;
    text.replace(',', '.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QByteArray AnswerBytes(const QString &text)
{
    return ToAnsi(text);
}

QString AnswerToken(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'$' || c == u'*' || c == u'~' || c == u'#')
            continue;
        out.append(c.isSpace() || IsControl(c) ? QChar(u'_') : c);
    }
    return out.isEmpty() ? QStringLiteral("#") : out;
}

QString ProfileText(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == u'~' || c == u'$' || IsControl(c))
            c = u' ';
    return out;
}

QString PlainDecimal(double value)
{
    // Values that would round to zero leave early, or a tiny negative one would print as "-0".
    if (!std::isfinite(value) || std::fabs(value) < 0.00005)
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', 4);
    // The loop stops at the point, so whole-number zeros survive: 1500 goes from "1500.0000" to
    // "1500." to "1500".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace vexil::club
