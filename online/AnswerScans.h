// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace vexil {

// The scans the club's answers are read with. An answer is single-byte text; the server marks
// a payload with "$" and ends an entry with "*", and a word like "ok" anywhere says how it went.

// True when `first` is directly followed by `second` anywhere in the answer ("ok", "no", "is").
bool HasPair(const QByteArray &answer, char first, char second);

// The text after the first "$", up to the next `stop` ("$" or "*") or the end. A "$" that is the
// last character starts no block; no "$" at all gives no block either.
std::optional<QByteArray> DollarBlock(const QByteArray &answer, char stop);

// The digits after the last "$" that is not the last character, read as a 32-bit signed number.
// Fails when there is no such "$", when no digit follows it or when the number does not fit;
// an earlier "$" is never tried.
std::optional<qint32> LastDollarNumber(const QByteArray &answer);

// The text after the last "$" that is not the last character, up to the next "#" or the end;
// empty when there is no such "$".
QByteArray LastDollarWord(const QByteArray &answer);

// A space is put before and after the block and every space ends a token: token 0 is the empty
// text before the added first space, the block's first word is token 1, and two spaces in a row
// give an empty token.
QList<QByteArray> SplitTokens(const QByteArray &block);

// A decimal 32-bit signed integer with an optional sign and nothing else (no spaces, no hex);
// an empty text is not a number.
std::optional<qint32> ParseServerInt(const QByteArray &text);

// A real number whose decimal separator may be a point or a comma: the first character that is
// not a space, "-" or digit is taken as the separator. An empty text gives `fallback`; a text
// that is still no number fails.
std::optional<double> ParseServerFloat(const QByteArray &text, double fallback);

// A magnitude below 0.00001 is written as 0; any other value in the shortest general form of at
// most 15 significant digits, with "." as the decimal separator.
QByteArray FormatServerFloat(double value);

} // namespace vexil
