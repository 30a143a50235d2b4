// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>

namespace vexil {

// The letter (1 = А ... 32 = Я, Ё not among them) a typed character stands for, 0 for none.
// Russian letters stand for themselves, small or capital. A Latin letter or one of the keys
// that carry Russian letters on a standard Russian keyboard ([ ] ; ' , . and their shifted
// forms) stands for the Russian letter on the same key, so the game can be played from a
// keyboard with no Russian layout.
int WordKeyLetter(QChar typed);

} // namespace vexil
