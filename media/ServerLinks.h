// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vexil {

// Addresses that come from the club server (the news link, offers, a member's web fields) are
// handed to the system only when they are what they claim to be: a web page for the browser, a
// mailto: address for the mail program. Anything else (file:, javascript:, a program's path)
// is refused, and the result is false.
bool OpenServerAddress(const QString &address);
bool OpenServerMailAddress(const QString &address);

} // namespace vexil
