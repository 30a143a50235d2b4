// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vexil {

// True for an http or https address with a host: the only kind the game fetches, and the only
// kind of address from the server that is handed to the system's browser.
bool IsWebAddress(const QString &address);
// True for a mailto: address with something after the colon.
bool IsMailAddress(const QString &address);

} // namespace vexil
