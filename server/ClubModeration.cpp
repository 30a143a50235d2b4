// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubModeration.h"

#include "server/ClubLog.h"
#include "server/ClubStore.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

namespace vexil::club {

// The count is one to six digits without a leading zero, followed by one unit letter, so "0d",
// "-1h" and a bare "30" give nothing.
std::optional<long long> ParseDuration(const std::string &text)
{
    if (text == "forever")
        return Forever;
    if (text.size() < 2 || text.size() > 7 || text[0] < '1' || text[0] > '9')
        return std::nullopt;
    long long number = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        number = number * 10 + (text[i] - '0');
    }
    const long long minute = 60 * 1000, hour = 60 * minute, day = 24 * hour;
    long long unit = 0;
    switch (text.back()) {
    case 'm': unit = minute; break;
    case 'h': unit = hour; break;
    case 'd': unit = day; break;
    case 'w': unit = 7 * day; break;
    default: return std::nullopt;
    }
    // The limit is ten years counted as 3653 days, put into the unit by whole-number division: for
    // weeks 3653 / 7 gives 521, so "521w" passes and "522w" does not.
    if (number > 3653 * day / unit)
        return std::nullopt;
    return number * unit;
}

// Text and listed words must both pass through here: a listed word with a double letter loses one
// of the two, and still matches because the text loses it too.
QString FoldForWords(const QString &text)
{
    // Lower-case Latin letters and digits that pass for Cyrillic ones, and what they pass for.
    static const char16_t from[] = u"aeopcxykmthb036@";
    static const char16_t to[] = u"аеорсхукмтнвозба";
    // The two strings are read in pairs by index, so a character added to one needs its partner at
    // the same place in the other.
    static_assert(sizeof from == sizeof to);
    QString folded;
    folded.reserve(text.size());
    for (QChar c : text.toLower()) {
        if (c == u'ё')
            c = u'е';
        // This runs before the letter test below, which would otherwise drop "@" instead of
        // letting it stand for "а".
        for (std::size_t i = 0; i + 1 < sizeof from / sizeof from[0]; ++i)
            if (c.unicode() == from[i])
                c = QChar(to[i]);
        if (!c.isLetterOrNumber())
            continue; // spaces, dots, "_" and the like are ignored
        // The comparison is with the last character kept, after the mapping, so a Latin "e" next
        // to a Cyrillic "е" counts as a repeat, and so do two with a dot between them.
        if (!folded.isEmpty() && folded.back() == c)
            continue; // "хреeен" is "хрен"
        folded.append(c);
    }
    return folded;
}

std::optional<Network> Network::Parse(const std::string &text, std::string *problem)
{
    const auto fail = [&](const std::string &why) -> std::optional<Network> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const std::size_t slash = text.find('/');
    const std::string address = text.substr(0, slash);
    Network n;
    in_addr v4{};
    in6_addr v6{};
    bool typedV4 = false;
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        typedV4 = true;
        n.bytes_[10] = n.bytes_[11] = 0xff;
        std::memcpy(n.bytes_.data() + 12, &v4, 4);
    } else if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        std::memcpy(n.bytes_.data(), &v6, 16);
    } else {
        return fail("\"" + address + "\" is not an IPv4 or IPv6 address");
    }
    // The prefix is checked against the family as typed: "/33" is refused after an IPv4 address
    // but accepted after an IPv6 one.
    const int width = typedV4 ? 32 : 128;
    int prefix = width;
    if (slash != std::string::npos) {
        const std::string bits = text.substr(slash + 1);
        if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != std::string::npos)
            return fail("the prefix after \"/\" must be a number of bits");
        // At most three digits get this far, so std::stoi can neither throw nor overflow.
        prefix = std::stoi(bits);
        if (prefix > width)
            return fail("an " + std::string(typedV4 ? "IPv4" : "IPv6") + " prefix has at most "
                        + std::to_string(width) + " bits");
        if (prefix == 0)
            return fail("a prefix of 0 bits would take in every address");
    }
    // From here the prefix counts bits of the 16-byte form: "/24" on an IPv4 address becomes 24 +
    // 96 = 120.
    n.prefix_ = prefix + (128 - width);
    // An IPv4 network written the IPv6 way is shown the IPv4 way.
    n.v4_ = n.prefix_ >= 96 && IN6_IS_ADDR_V4MAPPED(reinterpret_cast<const in6_addr *>(n.bytes_.data()));
    for (int bit = n.prefix_; bit < 128; ++bit)
        n.bytes_[bit / 8] &= std::uint8_t(~(0x80 >> (bit % 8)));
    return n;
}

std::string Network::Text() const
{
    char out[INET6_ADDRSTRLEN] = "";
    if (v4_)
        inet_ntop(AF_INET, bytes_.data() + 12, out, sizeof out);
    else
        inet_ntop(AF_INET6, bytes_.data(), out, sizeof out);
    std::string text = out;
    if (prefix_ < 128)
        text += "/" + std::to_string(v4_ ? prefix_ - 96 : prefix_);
    return text;
}

std::optional<Network::Bytes> Network::AddressBytes(const std::string &address)
{
    Bytes bytes{};
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        bytes[10] = bytes[11] = 0xff;
        std::memcpy(bytes.data() + 12, &v4, 4);
    } else if (inet_pton(AF_INET6, address.c_str(), bytes.data()) != 1) {
        return std::nullopt;
    }
    return bytes;
}

// Expects a prefix from 0 to 128. It is rounded up to whole bytes and the spare low bits of the
// last are cleared: 116 bits take 15 bytes, the last masked with 0xf0.
std::string Network::Key(const Bytes &address, int prefix)
{
    std::string key(reinterpret_cast<const char *>(address.data()), std::size_t((prefix + 7) / 8));
    if (prefix % 8 != 0)
        key.back() = char(std::uint8_t(key.back()) & std::uint8_t(0xff00 >> (prefix % 8)));
    return key;
}

bool Network::Contains(const std::string &address) const
{
    const std::optional<Bytes> bytes = AddressBytes(address);
    return bytes && Key(*bytes, prefix_) == Key();
}

// The store is held by reference and must outlive this object. Nothing is read until the first
// check.
Moderation::Moderation(ClubStore &store, long long freshForMs) : store_(store), freshForMs_(freshForMs) {}

std::shared_ptr<const Moderation::State> Moderation::Current(long long now)
{
    std::shared_ptr<const State> known;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        known = state_;
        // With a limit of 1000 ms, a state read at 5000 serves until 5999. A clock set back before
        // ReadAt also makes it stale, or it would be kept until the clock caught up.
        const bool fresh = known && now >= known->ReadAt && now - known->ReadAt < freshForMs_;
        // One request reads it anew; the others meanwhile go by what was read before.
        if (fresh || (known && reading_))
            return known;
        reading_ = true;
    }
    // The database is read without the lock, so other requests can take the old state meanwhile.
    // Before the first successful read there is none, and simultaneous requests each read for
    // themselves.
    auto state = std::make_shared<State>();
    try {
        const ClubStore::ModerationNow read = store_.ReadModeration(now);
        state->ReadAt = now;
        for (const Restriction &ban : read.Bans) {
            if (const std::optional<Network> network = Network::Parse(ban.Target)) {
                long long &ends = state->Bans[network->Prefix()][network->Key()];
                ends = std::max(ends, ban.Ends);
            }
        }
        for (const Restriction &mute : read.Mutes) {
            long long &ends = state->Mutes[mute.Target];
            ends = std::max(ends, mute.Ends);
        }
        for (const std::string &word : read.Words) {
            const QString folded = FoldForWords(QString::fromStdString(word));
            // A word made only of separators folds to nothing, and an empty string is contained in
            // every text.
            if (!folded.isEmpty())
                state->Words.push_back(folded);
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Left set, this flag would make every later call return the old state without reading
        // again.
        reading_ = false;
        if (known)
            return known; // the database is away: the request finds out for itself
        throw;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    reading_ = false;
    // The state is replaced whole and not changed afterwards, so callers can go on using the one
    // they hold without the lock.
    state_ = state;
    return state;
}

bool Moderation::Banned(const std::string &address, long long now)
{
    const std::shared_ptr<const State> state = Current(now);
    if (state->Bans.empty())
        return false;
    const std::optional<Network::Bytes> bytes = Network::AddressBytes(address);
    if (!bytes)
        return false;
    // One lookup for each prefix length in use, however many networks are banned.
    for (const auto &[prefix, networks] : state->Bans) {
        const auto ban = networks.find(Network::Key(*bytes, prefix));
        // The end is compared here because a ban can run out while the state is cached. An ended
        // ban does not stop the search, as a network of another length may still be banned.
        if (ban != networks.end() && ban->second > now)
            return true;
    }
    return false;
}

// The key is looked up exactly as given, so it must have the form the stored mute targets have.
bool Moderation::Muted(const std::string &nickKey, long long now)
{
    const std::shared_ptr<const State> state = Current(now);
    const auto mute = state->Mutes.find(nickKey);
    return mute != state->Mutes.end() && mute->second > now;
}

bool Moderation::HasListedWord(const QString &text, long long now)
{
    const std::shared_ptr<const State> state = Current(now);
    if (state->Words.empty())
        return false;
    const QString folded = FoldForWords(text);
    // Folding has removed the spaces, so a match can lie inside a longer word or run across two.
    for (const QString &word : state->Words)
        if (folded.contains(word))
            return true;
    return false;
}

void LogAdminChange(const std::string &who, const std::string &what, const std::string &reason)
{
    if (reason.empty())
        LogEvent("admin", {{"command", what}, {"by", who}}, LogLevel::Notice);
    else
        LogEvent("admin", {{"command", what}, {"by", who}, {"reason", reason}}, LogLevel::Notice);
}

} // namespace vexil::club
