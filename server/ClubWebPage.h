// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ClubStore.h"

#include <string>

namespace vexil::club {

// The club's own web page at "/": news, the two world Top Ten tables, the club rating and the
// chat's latest messages, in Russian, as HTML that reads on a phone. Only what the game itself
// shows to everyone: nicks, cities, scores, ratings, messages; never e-mails or balances.
// Every text from the database is escaped.
std::string ClubWebPage(ClubStore &store);

// Text made safe for HTML element content and attribute values.
std::string HtmlText(const std::string &text);

} // namespace vexil::club
