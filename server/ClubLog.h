// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace vexil::club {

// The club's log: one line per notable event on standard error, which journald keeps for a
// service. A line reads
//     vexil-club: event=sign_in_refused request=5f3a1c-2b reason=wrong_credentials address=192.0.2.7
// the event's name first, then the request it belongs to (the id its answer carries in
// X-Request-Id) when there is one, then the fields in the order given. A value with a space, a
// quote or an equals sign is quoted; line breaks and other control characters are escaped, so
// that one event is always one line.
//
// Never give it a password, a session token or an e-mail address. As a last guard, a field
// named like one of those is written as "[hidden]" whatever it holds.

enum class LogLevel { Error, Warning, Notice, Info };

// A field's value, from the kinds of text and number the club has at hand.
struct LogValue {
    std::string Text;
    LogValue(const char *text) : Text(text ? text : "") {}
    LogValue(std::string text) : Text(std::move(text)) {}
    LogValue(std::string_view text) : Text(text) {}
    LogValue(const QString &text) : Text(text.toStdString()) {}
    LogValue(int number) : Text(std::to_string(number)) {}
    LogValue(long number) : Text(std::to_string(number)) {}
    LogValue(long long number) : Text(std::to_string(number)) {}
    LogValue(unsigned long number) : Text(std::to_string(number)) {}
    LogValue(unsigned long long number) : Text(std::to_string(number)) {}
    LogValue(bool yes) : Text(yes ? "yes" : "no") {}
};

using LogFields = std::initializer_list<std::pair<std::string_view, LogValue>>;

// Writes one event, e.g. LogEvent("admin", {{"what", "chat delete"}, {"number", 42}}).
void LogEvent(std::string_view event, LogFields fields = {}, LogLevel level = LogLevel::Info);

// The line LogEvent writes (without the journal's level prefix and the line end).
std::string LogLine(std::string_view event, LogFields fields, std::string_view requestId);

// The id of the request this thread works on, empty when none; set by the server around each
// request.
const std::string &CurrentRequestId();
void SetCurrentRequestId(std::string id);
// A new request id: this process's prefix (random at its start, so that the processes of one
// club tell their requests apart) and a count.
std::string NewRequestId();

// What went wrong, fit for the log: the database's own message, first line only, without the
// statement and the values it was given (which can hold a member's e-mail or a password's hash).
std::string ProblemText(const std::exception &e);

} // namespace vexil::club
