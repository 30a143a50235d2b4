// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace vexil {

// The two body forms of a post to a club script. Both join "key=value" fields with "&" in the
// order given; keys are the script's plain ASCII names, values single-byte Windows-1251 texts.

struct RequestField {
    QByteArray Key;
    QByteArray Value;
};
using RequestFields = QList<RequestField>;

// Written directly before the keys of this game's own fields on the account script.
inline constexpr char GameFieldPrefix[] = "vexum";

// The content type both forms are sent with.
inline constexpr char FormContentType[] = "application/x-www-form-urlencoded";

// The form list: every key and value URL-encoded over UTF-8 (a space becomes "+", A-Z a-z 0-9
// "*" "-" "." "_" stay, every other byte becomes "%" and two upper-case hex digits).
QByteArray FormListBody(const RequestFields &fields);

// The plain text: only "%", "&", "=" and "+" inside a value are percent-encoded, so the body
// still splits where it should; everything else goes as it is, in Windows-1251.
QByteArray PlainTextBody(const RequestFields &fields);

// A field whose value is a decimal integer.
RequestField IntField(const QByteArray &key, qint64 value);

} // namespace vexil
