// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace vexil {

// The game rounds reals to the nearest integer with halves going to the even neighbour,
// and it keeps intermediate products in extended precision: 45 * 1.3 must stay a hair
// above 58.5 (and round to 59) instead of collapsing to the double 58.5 first.
using Extended = long double;

inline long long RoundHalfEven(Extended value)
{
    return std::llrint(value); // default rounding mode: to nearest, ties to even
}

inline long long TruncTowardZero(Extended value)
{
    return static_cast<long long>(std::trunc(value));
}

} // namespace vexil
