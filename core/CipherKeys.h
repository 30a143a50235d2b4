// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace vexil {

// Every key and constant of the text cipher lives here, so that writing and reading can never
// drift apart. Changing one of them makes every stored value written under it unreadable:
// the puzzle data (tools/puzzles) must then be rebuilt, and saved club passwords are lost.

// The key stream generator: k := (c + k) * CipherMultiplier + CipherAddend, modulo 65536.
inline constexpr quint16 CipherMultiplier = 0x6F4B; // 28491, odd so every step is a bijection
inline constexpr quint16 CipherAddend = 0x3A1D;     // 14877

// The information page, records script and statistics script addresses.
inline constexpr quint16 PathKey = 0x5C27;
// The account script and photo folder addresses, the saved club password, the photo upload.
inline constexpr quint16 AccountKey = 0xA3E1;
// The puzzle lines of DATA01.
inline constexpr quint16 PuzzleDataKey = 0x7B19;

} // namespace vexil
