// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AnsiText.h"

#include <algorithm>
#include <array>

namespace vexil {

namespace {

// Windows-1251's upper half, byte 0x80 onwards. 0x98 has no character of its own and stands
// for U+0098, as in the ICU table the game used to convert through.
constexpr char16_t UpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0 to 0xFF: А to я in order
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

struct Entry {
    char16_t Character;
    unsigned char Byte;
};

// The upper half the other way round, sorted by character for a binary search.
constexpr std::array<Entry, 128> SortedUpperHalf()
{
    std::array<Entry, 128> entries{};
    for (int i = 0; i < 128; ++i)
        entries[size_t(i)] = {UpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(entries.begin(), entries.end(), [](Entry a, Entry b) { return a.Character < b.Character; });
    return entries;
}

constexpr std::array<Entry, 128> ByCharacter = SortedUpperHalf();

// Characters that are written as nothing at all rather than as "?": those Unicode calls
// default-ignorable and the code page lacks (joiners, direction marks, variation selectors, the
// byte order mark, tags...), as ICU always left them out.
bool LeftOut(char32_t c)
{
    struct Range {
        char32_t First, Last;
    };
    static constexpr Range ranges[] = {
        {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
        {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF}};
    for (const Range &range : ranges)
        if (c >= range.First && c <= range.Last)
            return true;
    return false;
}

} // namespace

QByteArray ToAnsi(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            bytes.append(static_cast<char>(c));
            continue;
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == n)
                break; // half a character at the very end is dropped
            if (QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                const char32_t full = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
                ++i;
                if (!LeftOut(full))
                    bytes.append('?');
                continue;
            }
            bytes.append('?');
            continue;
        }
        const auto found = std::lower_bound(ByCharacter.begin(), ByCharacter.end(), c,
                                            [](Entry e, char16_t value) { return e.Character < value; });
        if (found != ByCharacter.end() && found->Character == c)
            bytes.append(static_cast<char>(found->Byte));
        else if (!LeftOut(c))
            bytes.append('?');
    }
    return bytes;
}

QString FromAnsi(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        out[i] = QChar(b < 0x80 ? char16_t(b) : UpperHalf[b - 0x80]);
    }
    return text;
}

} // namespace vexil
