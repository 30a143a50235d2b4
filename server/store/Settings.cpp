// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's settings, offers, statistics and photos.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

Statistics ClubStore::ReadStatistics(long long gid)
{
    Lease lease(*this);
    auto &q = lease.Use<StatisticsQuery>();
    q.Values.Gid = gid;
    if (!q.Run.execute(true))
        return Statistics{};
    return q.Values.Row;
}

void ClubStore::AddStarts(long long gid, long long starts, long long uniqueStarts)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    auto &add = tx.Use<AddStartsQuery>();
    add.Values = {gid, starts, uniqueStarts};
    add.Run.execute(true);
    tx.Commit();
}

void ClubStore::AddLike(long long gid, long long likes, const std::string &nick)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    auto &add = tx.Use<AddLikeQuery>();
    add.Values.Gid = gid;
    add.Values.Likes = likes;
    add.Values.Nick = nick;
    add.Run.execute(true);
    tx.Commit();
}

void ClubStore::AddRounds(long long gid, const std::array<long long, 12> &c)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    auto &add = tx.Use<AddRoundsQuery>();
    add.Values.Gid = gid;
    add.Values.C = c;
    add.Run.execute(true);
    tx.Commit();
}

std::optional<std::string> ClubStore::Setting(const std::string &name)
{
    Lease lease(*this);
    std::string value;
    lease.Sql() << "SELECT value FROM club_settings WHERE name = :n", into(value), use(name);
    if (!lease.Sql().got_data())
        return std::nullopt;
    return value;
}

bool ClubStore::Reachable()
{
    Lease lease(*this);
    int one = 0;
    lease.Sql() << "SELECT 1", into(one);
    return one == 1;
}

std::map<std::string, std::string> ClubStore::Settings()
{
    Lease lease(*this);
    std::map<std::string, std::string> settings;
    auto &q = lease.Use<SettingsQuery>();
    q.Run.execute();
    while (q.Run.fetch())
        settings[q.Values.Name] = q.Values.Value;
    return settings;
}

void ClubStore::SetSetting(const std::string &name, const std::string &value)
{
    WriteTransaction tx(*this);
    tx.Sql() << "INSERT INTO club_settings (name, value) VALUES (:n, :v)"
                " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        use(name), use(value);
    tx.Commit();
}

void ClubStore::RemoveSetting(const std::string &name)
{
    WriteTransaction tx(*this);
    tx.Sql() << "DELETE FROM club_settings WHERE name = :n", use(name);
    tx.Commit();
}

std::vector<Offer> ClubStore::Offers()
{
    Lease lease(*this);
    std::vector<Offer> offers;
    auto &q = lease.Use<OffersQuery>();
    q.Run.execute();
    while (q.Run.fetch())
        offers.push_back(q.Values.Row);
    return offers;
}

long long ClubStore::AddOffer(const Offer &offer)
{
    WriteTransaction tx(*this);
    long long last = 0;
    soci::indicator any = soci::i_null;
    tx.Sql() << "SELECT MAX(position) FROM offers", into(last, any);
    const long long position = (any == soci::i_ok ? last : 0) + 1;
    tx.Sql() << "INSERT INTO offers (position, picture, name, link) VALUES (:p, :i, :n, :l)", use(position),
        use(offer.Picture), use(offer.Name), use(offer.Link);
    tx.Commit();
    return position;
}

bool ClubStore::RemoveOffer(long long position)
{
    WriteTransaction tx(*this);
    soci::statement remove = (tx.Sql().prepare << "DELETE FROM offers WHERE position = :p", use(position));
    remove.execute(true);
    const bool removed = AffectedRows(remove) == 1;
    // The page numbers its offers 1 … N without gaps.
    if (removed)
        tx.Sql() << "UPDATE offers SET position = position - 1 WHERE position > :p", use(position);
    tx.Commit();
    return removed;
}

void ClubStore::ReplaceOffers(const std::vector<Offer> &offers)
{
    WriteTransaction tx(*this);
    tx.Sql() << "DELETE FROM offers";
    for (const Offer &o : offers)
        tx.Sql() << "INSERT INTO offers (position, picture, name, link) VALUES (:p, :i, :n, :l)", use(o.Position),
            use(o.Picture), use(o.Name), use(o.Link);
    tx.Commit();
}

void ClubStore::NotePhoto(const std::string &nickKey, long long bytes, long long now)
{
    WriteTransaction tx(*this);
    tx.Sql() << "INSERT INTO photos (nick_key, bytes, updated) VALUES (:k, :b, :u)"
                " ON CONFLICT (nick_key) DO UPDATE SET bytes = excluded.bytes, updated = excluded.updated",
        use(nickKey), use(bytes), use(now);
    tx.Commit();
}

} // namespace vexil::club
