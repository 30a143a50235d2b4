// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubLog.h"

#include <soci/soci.h>
#include <sodium.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace vexil::club {

namespace {

constexpr std::size_t LongestValue = 300; // bytes of one value; the rest is cut
constexpr std::array<std::string_view, 9> SecretKeys = {"pw", "password", "token", "session", "cookie", "email",
                                                        "e-mail", "mail", "secret"};

thread_local std::string currentRequestId;

bool IsSecretKey(std::string_view key)
{
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(SecretKeys.begin(), SecretKeys.end(), lower) != SecretKeys.end();
}

void AppendValue(std::string &line, std::string_view value)
{
    bool cut = false;
    if (value.size() > LongestValue) {
        // Cut before the letter the limit falls in, not in the middle of its UTF-8 bytes.
        std::size_t end = LongestValue;
        while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
            --end;
        value = value.substr(0, end);
        cut = true;
    }
    const bool quoted = value.empty() || cut || value.find_first_of(" \"=\\") != std::string_view::npos
                     || std::any_of(value.begin(), value.end(), [](char c) {
                            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
                        });
    if (!quoted) {
        line += value;
        return;
    }
    line += '"';
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            line += escaped;
        } else {
            line += c;
        }
    }
    if (cut)
        line += "...";
    line += '"';
}

// Keys are the club's own words; anything else in one is dropped rather than break the line.
void AppendKey(std::string &line, std::string_view key)
{
    for (const char c : key)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.')
            line += c;
}

// Under systemd, standard error goes to the journal, which reads a "<N>" at a line's start as the
// line's priority (so that `journalctl -p warning` finds the club's troubles). Elsewhere (a
// terminal, a file) lines go out plain.
bool ToJournal()
{
    static const bool journal = [] {
        const char *stream = std::getenv("JOURNAL_STREAM");
        unsigned long long device = 0, inode = 0;
        struct stat about {};
        return stream && std::sscanf(stream, "%llu:%llu", &device, &inode) == 2 && fstat(STDERR_FILENO, &about) == 0
            && about.st_dev == device && about.st_ino == inode;
    }();
    return journal;
}

const char *Priority(LogLevel level)
{
    switch (level) {
    case LogLevel::Error:
        return "<3>";
    case LogLevel::Warning:
        return "<4>";
    case LogLevel::Notice:
        return "<5>";
    case LogLevel::Info:
        break;
    }
    return "<6>";
}

} // namespace

std::string LogLine(std::string_view event, LogFields fields, std::string_view requestId)
{
    std::string line = "vexil-club: event=";
    AppendKey(line, event);
    if (!requestId.empty()) {
        line += " request=";
        AppendValue(line, requestId);
    }
    for (const auto &[key, value] : fields) {
        line += ' ';
        AppendKey(line, key);
        line += '=';
        AppendValue(line, IsSecretKey(key) ? std::string_view("[hidden]") : std::string_view(value.Text));
    }
    return line;
}

void LogEvent(std::string_view event, LogFields fields, LogLevel level)
{
    std::string line = (ToJournal() ? Priority(level) : "") + LogLine(event, fields, currentRequestId) + "\n";
    // One write a line: lines of threads logging at once never mix.
    const char *at = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += n;
        left -= std::size_t(n);
    }
}

const std::string &CurrentRequestId()
{
    return currentRequestId;
}

void SetCurrentRequestId(std::string id)
{
    currentRequestId = std::move(id);
}

std::string NewRequestId()
{
    static const std::string prefix = [] {
        unsigned char raw[3];
        randombytes_buf(raw, sizeof raw);
        char hex[sizeof raw * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
        return std::string(hex) + "-";
    }();
    static std::atomic<unsigned long long> count{0};
    char number[20];
    std::snprintf(number, sizeof number, "%llx", count.fetch_add(1, std::memory_order_relaxed) + 1);
    return prefix + number;
}

std::string ProblemText(const std::exception &e)
{
    const auto *database = dynamic_cast<const soci::soci_error *>(&e);
    std::string text = database ? database->get_error_message() : std::string(e.what());
    // PostgreSQL's DETAIL and the like follow on lines of their own, and can quote a row.
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace vexil::club
