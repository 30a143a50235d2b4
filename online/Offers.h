// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

class QRandomGenerator;

namespace vexil {

// The offers of the information page: "SecAdv0000=" and three digits give their number N; offer
// k is told by the entries "SecAdv" + k in three digits + "I=" (picture), "N=" (name) and "L="
// (address), each value running to the next "##".
inline constexpr int OffersShown = 4;
// The list is read as a byte's worth of offers at most; a larger count is taken as this many.
inline constexpr int MaxOffers = 255;

struct TOffer {
    QString Picture; // empty when the entry is missing
    QString Name;
    QString Link;
};

// The number of offers, or none when "SecAdv0000=" is missing or not followed by three digits.
std::optional<int> ReadOfferCount(const QString &page);
TOffer ReadOffer(const QString &page, int number);
// OffersShown different numbers from 1 .. count, drawn one by one and drawn again on a repeat.
std::array<int, OffersShown> PickOffers(int count, QRandomGenerator &random);

} // namespace vexil
