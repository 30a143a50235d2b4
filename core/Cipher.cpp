// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Cipher.h"

#include "core/CipherKeys.h"

#include <array>

namespace vexil {

namespace {

// The position of a character is its value: A is 0, a is 26, 0 is 52 and / is 63. Text already
// packed depends on this order.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Character -> 6-bit value; anything outside the alphabet stands for 0.
constexpr std::array<quint8, 256> MakeValues()
{
    // Starts as all zeros, which is what gives characters outside the alphabet the value 0, the
    // same as A.
    std::array<quint8, 256> values{};
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(Alphabet[i])] = static_cast<quint8>(i);
    return values;
}
constexpr std::array<quint8, 256> Values = MakeValues();

// Both directions feed the enciphered byte back into the key, which is what makes them inverse.
quint16 NextKey(quint8 cipherByte, quint16 key)
{
    // The product is computed as int before the cast keeps its low 16 bits. Its largest value,
    // (255 + 65535) * 28491 + 14877, still fits; a multiplier above 32641 could overflow.
    return static_cast<quint16>((cipherByte + key) * CipherMultiplier + CipherAddend);
}

} // namespace

QByteArray StreamEncrypt(const QByteArray &plain, quint16 key)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    quint16 k = key;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Only the high byte of the key masks the data: with key 0x1234, 0x41 becomes 0x41 ^ 0x12
        // = 0x53.
        const auto c = static_cast<quint8>(static_cast<quint8>(plain[i]) ^ (k >> 8));
        out[i] = static_cast<char>(c);
        k = NextKey(c, k);
    }
    return out;
}

QByteArray StreamDecrypt(const QByteArray &cipher, quint16 key)
{
    QByteArray out(cipher.size(), Qt::Uninitialized);
    quint16 k = key;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const auto c = static_cast<quint8>(cipher[i]);
        out[i] = static_cast<char>(c ^ (k >> 8));
        // The key advances on the enciphered byte, as in StreamEncrypt, so one altered byte can
        // garble everything after it.
        k = NextKey(c, k);
    }
    return out;
}

// A single byte 0xFF gives the values 63 and 3, written as "/D".
QByteArray PackText(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, bytes.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= quint32(static_cast<quint8>(bytes[i + j])) << (8 * j);
        // n bytes hold 8n bits: n + 1 characters of six bits each carry them.
        for (qsizetype j = 0; j <= n; ++j)
            out.append(Alphabet[(v >> (6 * j)) & 63]);
    }
    return out;
}

QByteArray UnpackText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 2);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const qsizetype n = qMin<qsizetype>(4, text.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= quint32(Values[static_cast<quint8>(text[i + j])]) << (6 * j);
        // n characters carry n - 1 whole bytes; the spare high bits are dropped.
        for (qsizetype j = 0; j < n - 1; ++j)
            out.append(static_cast<char>((v >> (8 * j)) & 0xFF));
    }
    return out;
}

QByteArray EncodeText(const QByteArray &plain, quint16 key)
{
    return PackText(StreamEncrypt(plain, key));
}

QByteArray DecodeText(const QByteArray &text, quint16 key)
{
    // Nothing here detects a wrong key: the result then has the usual length but meaningless
    // bytes.
    return StreamDecrypt(UnpackText(text), key);
}

} // namespace vexil
