// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace vexil {

// The game's message boxes: errors and information with OK, questions with Yes/No. They go
// through this seam so a test can answer them instead of a player.
class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    virtual void Error(QWidget *parent, const QString &text) = 0;
    virtual void Information(QWidget *parent, const QString &text) = 0;
    virtual bool Confirm(QWidget *parent, const QString &text) = 0; // true for "Yes"
    // A question whose safe answer is "Yes" (a club write to try again): "Yes" is the default.
    virtual bool ConfirmRetry(QWidget *parent, const QString &text) { return Confirm(parent, text); }
};

void SetMessageBoxes(std::shared_ptr<TMessageBoxes> boxes);
TMessageBoxes &MessageBoxes();

} // namespace vexil
