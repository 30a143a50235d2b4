// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/Offers.h"

#include <QRandomGenerator>

#include <algorithm>

namespace vexil {

namespace {

constexpr char CountLabel[] = "SecAdv0000=";
constexpr char ValueEnd[] = "##";

// The value after "<label>=" up to the next "##" (or the end of the page); empty when missing.
QString EntryValue(const QString &page, const QString &label)
{
    // The label carries its own "=", so only a label directly followed by it matches, and the
    // first match wins.
    const qsizetype at = page.indexOf(label);
    if (at < 0)
        return QString();
    const qsizetype from = at + label.size();
    const qsizetype end = page.indexOf(QLatin1String(ValueEnd), from);
    // A single "#" stays in the value, since only a double one ends it.
    return page.mid(from, end < 0 ? -1 : end - from).trimmed();
}

QString OfferLabel(int number, char kind)
{
    // Pads to three digits: number 7 and kind 'I' give "SecAdv007I=".
    return QStringLiteral("SecAdv%1%2=").arg(number, 3, 10, QLatin1Char('0')).arg(QLatin1Char(kind));
}

} // namespace

std::optional<int> ReadOfferCount(const QString &page)
{
    const qsizetype at = page.indexOf(QLatin1String(CountLabel));
    if (at < 0)
        return std::nullopt;
    // sizeof counts the closing null, hence the - 1. Near the page's end mid() returns fewer
    // characters, which the size check rejects.
    const QString digits = page.mid(at + qsizetype(sizeof(CountLabel)) - 1, 3);
    if (digits.size() != 3)
        return std::nullopt;
    int count = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // "012" builds up as 0, 1, 12.
        count = count * 10 + (c.unicode() - '0');
    }
    return count;
}

TOffer ReadOffer(const QString &page, int number)
{
    return {EntryValue(page, OfferLabel(number, 'I')), EntryValue(page, OfferLabel(number, 'N')),
            EntryValue(page, OfferLabel(number, 'L'))};
}

// Draws distinct numbers from 1 to count. The count must be at least OffersShown, or the redraw
// loop runs out of unused numbers and never ends.
std::array<int, OffersShown> PickOffers(int count, QRandomGenerator &random)
{
    std::array<int, OffersShown> picked{};
    for (int i = 0; i < OffersShown; ++i) {
        int k;
        do {
            k = 1 + static_cast<int>(random.bounded(count));
        } while (std::find(picked.begin(), picked.begin() + i, k) != picked.begin() + i);
        picked[i] = k;
    }
    return picked;
}

} // namespace vexil
