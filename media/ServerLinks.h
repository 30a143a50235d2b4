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
