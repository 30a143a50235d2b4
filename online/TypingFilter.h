// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QChar;
class QLineEdit;

namespace vexil {

// Lets into a line edit only what typing would: a paste (keys or context menu), a drop or the
// middle button brings its text through the same rule as a typed character, and what the rule
// refuses is left out. `accepts` judges one printable character; control characters never pass.
void FilterTyping(QLineEdit *edit, std::function<bool(QChar)> accepts);

} // namespace vexil
