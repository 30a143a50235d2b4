// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vexil::club {

// The wire: what the game's posts look like and what its answer scans read. Nothing here knows
// about members or tables.

// The game writes two body forms under one content type: the form list (UTF-8, URL-encoded)
// and the plain text (Windows-1251 bytes, only "%", "&", "=", "+" escaped).
enum class BodyForm { FormList, PlainText };

struct WireField {
    QByteArray Key;
    QByteArray Bytes; // percent-decoded, "+" turned into a space; not yet read as text
};

class WireFields {
public:
    // Splits on "&" only (plain-text values may hold a raw ";"), each pair at its first "=".
    // Nothing for a body that is not a list of pairs or has a broken "%" escape.
    static std::optional<WireFields> Parse(const QByteArray &body);

    bool Has(const char *key) const;
    // The value as text in the body's form; nothing when the key is missing or the bytes are
    // not valid text of that form.
    std::optional<QString> Text(const char *key, BodyForm form) const;
    // A decimal integer with an optional sign that fits in 32 bits.
    std::optional<qint32> Int(const char *key) const;
    // A real number in plain or exponent notation, "." or "," as the decimal point.
    std::optional<double> Real(const char *key) const;

private:
    const WireField *Find(const char *key) const;
    QList<WireField> fields_;
};

// Answers go out as Windows-1251 bytes; a character outside it becomes "?".
QByteArray AnswerBytes(const QString &text);
inline constexpr char AnswerContentType[] = "text/html; charset=windows-1251";

// The one refusal the game's scans and the operator's logs both understand: it holds none of
// the letter pairs "ok", "is" and "no" that the scans look for.
inline constexpr char ErrorAnswer[] = "error";

// A stored text made safe for a space-separated answer token: spaces and control characters
// become "_", the separators "$", "*", "~" and "#" are dropped; an empty result is the game's
// placeholder "#".
QString AnswerToken(const QString &text);
// A profile text: "~" and "$" (the field and block separators) and control characters become
// spaces, as the game's own editor does before it saves.
QString ProfileText(const QString &text);

// A rating in plain decimal, never in exponent form (the game's real-number scan cannot read
// one): up to four decimals, without trailing zeros.
QString PlainDecimal(double value);

} // namespace vexil::club
