// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vexil {

// The game's keyed text cipher: a byte stream cipher whose output is packed into printable
// characters of the 64-character alphabet A-Z a-z 0-9 + /. It keeps stored values (puzzle
// lines, server addresses, the saved club password) readable as text but not by eye.
// Every function is pure; the keys are in online/CipherKeys.h.

// A byte string of the same length; each direction undoes the other under the same key.
QByteArray StreamEncrypt(const QByteArray &plain, quint16 key);
QByteArray StreamDecrypt(const QByteArray &cipher, quint16 key);

// Three bytes become four characters, the low six bits of the first byte first; a last group
// of one or two bytes becomes two or three characters. No padding is ever written.
QByteArray PackText(const QByteArray &bytes);
// The inverse of PackText. A character outside the alphabet counts as 0 and decoding goes on;
// a lone character left at the end (which PackText never writes) carries no whole byte and
// yields nothing.
QByteArray UnpackText(const QByteArray &text);

QByteArray EncodeText(const QByteArray &plain, quint16 key); // PackText(StreamEncrypt(...))
QByteArray DecodeText(const QByteArray &text, quint16 key);  // StreamDecrypt(UnpackText(...))

} // namespace vexil
