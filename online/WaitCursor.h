// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace vexil {

// While a club request runs: the wait cursor over the whole application, the windows painting
// and closable, and Esc giving the request up. The main window calls this once at creation.
void InstallWaitCursor();

// Keeps the windows alive until `finished` returns true, as a running request does: input to the
// windows that were open when the wait began is held back, Esc gives up, and a window asked to
// close closes at once and gives up too. False when given up (or the program is ending) first.
// Once one wait is given up, the waits that follow fail at once until the windows' events run
// again: the remaining requests of the same command end with the first.
bool WaitKeepingWindowsAlive(const std::function<bool()> &finished);

} // namespace vexil
