// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/WordKeys.h"

namespace vexil {

namespace {

constexpr char16_t FirstCapital = 0x0410; // А
constexpr char16_t FirstSmall = 0x0430;   // а
constexpr int Letters = 32;

// The standard Russian layout (ЙЦУКЕН) over the US one: the character a key gives without a
// Russian layout, and the Russian capital on that key.
struct KeyPair {
    char latin;
    char16_t russian;
};
constexpr KeyPair RussianKeys[] = {
    {'q', u'Й'}, {'w', u'Ц'}, {'e', u'У'}, {'r', u'К'}, {'t', u'Е'}, {'y', u'Н'}, {'u', u'Г'},
    {'i', u'Ш'}, {'o', u'Щ'}, {'p', u'З'}, {'[', u'Х'}, {']', u'Ъ'}, {'a', u'Ф'}, {'s', u'Ы'},
    {'d', u'В'}, {'f', u'А'}, {'g', u'П'}, {'h', u'Р'}, {'j', u'О'}, {'k', u'Л'}, {'l', u'Д'},
    {';', u'Ж'}, {'\'', u'Э'}, {'z', u'Я'}, {'x', u'Ч'}, {'c', u'С'}, {'v', u'М'}, {'b', u'И'},
    {'n', u'Т'}, {'m', u'Ь'}, {',', u'Б'}, {'.', u'Ю'},
    // The same keys with Shift.
    {'{', u'Х'}, {'}', u'Ъ'}, {':', u'Ж'}, {'"', u'Э'}, {'<', u'Б'}, {'>', u'Ю'},
};

} // namespace

int WordKeyLetter(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c >= FirstSmall && c < FirstSmall + Letters)
        return c - FirstSmall + 1;
    if (c >= FirstCapital && c < FirstCapital + Letters)
        return c - FirstCapital + 1;
    const char16_t latin = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    for (const KeyPair &key : RussianKeys)
        if (char16_t(key.latin) == latin)
            return key.russian - FirstCapital + 1;
    return 0;
}

} // namespace vexil
