// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexil::club {

class ClubStore;

// The end of a mute or ban that never ends.
inline constexpr long long Forever = std::numeric_limits<long long>::max();

// "30m", "2h", "7d", "2w" or "forever" as milliseconds (Forever for "forever"); nothing for
// anything else, or for more than ten years.
std::optional<long long> ParseDuration(const std::string &text);

// The form the word list compares texts in: lower case, ё as е, the Latin letters and digits
// that pass for Cyrillic ones as those, no separators, and no letter twice in a row. "X.P.E.H"
// and "хреен" then read as "хрен".
QString FoldForWords(const QString &text);

// An IPv4 or IPv6 address, or a network of either in CIDR form. IPv4 is kept as IPv6 maps it,
// so that an IPv4 client seen through an IPv6 socket is the same client.
class Network {
public:
    // Nothing, with the reason in `problem`, for what is not an address or network. The bits
    // past the prefix are cleared: "10.1.2.3/8" is "10.0.0.0/8".
    static std::optional<Network> Parse(const std::string &text, std::string *problem = nullptr);
    // The canonical text: "203.0.113.0/24", "2001:db8::/32", a single address without prefix.
    std::string Text() const;
    // Whether the numeric address (either family) lies in this network.
    bool Contains(const std::string &address) const;

    // A numeric address in the 16 bytes of the IPv6 form; nothing when it is none.
    using Bytes = std::array<std::uint8_t, 16>;
    static std::optional<Bytes> AddressBytes(const std::string &address);
    // The first `prefix` bits of an address: equal for every address of a network of that
    // prefix, so that a network is found by one lookup per prefix length.
    static std::string Key(const Bytes &address, int prefix);
    std::string Key() const { return Key(bytes_, prefix_); }
    int Prefix() const { return prefix_; }

private:
    Bytes bytes_{};
    int prefix_ = 128; // in the IPv6 form
    bool v4_ = false;
};

// What the club's moderation holds right now, read from the database at most once every
// `freshForMs` by each club process: a change made by `vexil-club admin` reaches every process
// within that time, and the requests in between cost a lookup in memory.
class Moderation {
public:
    explicit Moderation(ClubStore &store, long long freshForMs = 1000);

    bool Banned(const std::string &address, long long now);
    bool Muted(const std::string &nickKey, long long now);
    // Whether the text holds a word of the club's list (compared folded).
    bool HasListedWord(const QString &text, long long now);

private:
    struct State {
        long long ReadAt = 0;
        // Banned networks by prefix length, by key, with their ends.
        std::map<int, std::unordered_map<std::string, long long>> Bans;
        std::map<std::string, long long> Mutes;          // nick key, end
        std::vector<QString> Words;                      // folded
    };
    std::shared_ptr<const State> Current(long long now);

    ClubStore &store_;
    long long freshForMs_;
    std::mutex mutex_;
    std::shared_ptr<const State> state_;
    bool reading_ = false;
};

// An admin change for the club's log: the one place it is logged from.
void LogAdminChange(const std::string &who, const std::string &what, const std::string &reason);

} // namespace vexil::club
