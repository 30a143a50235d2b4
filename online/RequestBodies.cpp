// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/RequestBodies.h"

#include "core/AnsiText.h"

namespace vexil {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The high half comes first; the unsigned byte keeps both indexes within 0 to 15, so 0xD0 gives
// "%D0".
void AppendPercent(QByteArray &out, unsigned char byte)
{
    out.append('%');
    out.append(HexDigits[byte >> 4]);
    out.append(HexDigits[byte & 0x0F]);
}

// Goes through Unicode, so one input byte can become several escapes: Windows-1251 0xC0 turns into
// UTF-8 D0 90 and leaves as "%D0%90".
QByteArray UrlEncodeUtf8(const QByteArray &ansi)
{
    const QByteArray utf8 = FromAnsi(ansi).toUtf8();
    QByteArray out;
    // Room for the worst case, three characters for each UTF-8 byte.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '*' || byte == '-' || byte == '.' || byte == '_')
            out.append(c);
        else if (byte == ' ')
            out.append('+');
        else
            AppendPercent(out, byte);
    }
    return out;
}

// "%" is escaped too, or a value holding "%26" would be read back as "&"; "a+b=1" becomes
// "a%2Bb%3D1".
QByteArray EscapeSeparators(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size() + 8);
    for (const char c : value) {
        if (c == '%' || c == '&' || c == '=' || c == '+')
            AppendPercent(out, static_cast<unsigned char>(c));
        else
            out.append(c);
    }
    return out;
}

} // namespace

QByteArray FormListBody(const RequestFields &fields)
{
    QByteArray body;
    for (const RequestField &field : fields) {
        // A finished field leaves at least its "=", so even an empty first field is followed by a
        // separator.
        if (!body.isEmpty())
            body.append('&');
        body.append(UrlEncodeUtf8(field.Key)).append('=').append(UrlEncodeUtf8(field.Value));
    }
    return body;
}

QByteArray PlainTextBody(const RequestFields &fields)
{
    QByteArray body;
    for (const RequestField &field : fields) {
        if (!body.isEmpty())
            body.append('&');
        // The key goes in unescaped, so a separator inside it would split the body in the wrong
        // place.
        body.append(field.Key).append('=').append(EscapeSeparators(field.Value));
    }
    return body;
}

RequestField IntField(const QByteArray &key, qint64 value)
{
    return {key, QByteArray::number(value)};
}

} // namespace vexil
