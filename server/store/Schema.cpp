// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The schema and its versions: made and brought up to date by the club itself.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

void ClubStore::Migrate()
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    const std::string id = backend_->IdColumn();
    // Club processes started together on a new database make its tables once.
    backend_->Serialize(sql, MigrationLock);
    sql << "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
    long long version = 0;
    soci::indicator present = soci::i_null;
    sql << "SELECT MAX(version) FROM schema_version", into(version, present);
    if (present != soci::i_ok)
        version = 0;
    if (version > SchemaVersion)
        throw std::runtime_error("the database was made by a newer vexil-club (schema "
                                 + std::to_string(version) + ")");
    if (version < 1) {
        sql << "CREATE TABLE members ("
               " nick_key TEXT PRIMARY KEY, nick TEXT NOT NULL, pw_hash TEXT NOT NULL,"
               " city TEXT NOT NULL, country1 TEXT NOT NULL, country2 TEXT NOT NULL, sex TEXT NOT NULL,"
               " email TEXT NOT NULL, dater TEXT NOT NULL, r01 TEXT NOT NULL, r02 TEXT NOT NULL,"
               " r03 TEXT NOT NULL, balance BIGINT NOT NULL DEFAULT 0 CHECK (balance >= 0),"
               " r05 BIGINT NOT NULL DEFAULT 0, r06 BIGINT NOT NULL DEFAULT 0,"
               " registered BIGINT NOT NULL, bonus_due BIGINT NOT NULL DEFAULT 0)";
        std::string profile = "CREATE TABLE profiles (nick_key TEXT PRIMARY KEY";
        for (const char *column : ProfileColumns)
            profile += std::string(", ") + column + " TEXT NOT NULL";
        sql << profile + ")";
        sql << "CREATE TABLE game_records (nick_key TEXT NOT NULL, game TEXT NOT NULL,"
               " kon BIGINT NOT NULL, best BIGINT NOT NULL, rating DOUBLE PRECISION NOT NULL,"
               " sessions BIGINT NOT NULL, konl BIGINT NOT NULL, score BIGINT NOT NULL,"
               " r1 BIGINT NOT NULL, r2 TEXT NOT NULL, updated BIGINT NOT NULL,"
               " PRIMARY KEY (nick_key, game))";
        sql << "CREATE INDEX game_records_rating ON game_records (game, rating)";
        sql << "CREATE TABLE records (rid " + id + ", gid BIGINT NOT NULL, score BIGINT NOT NULL,"
               " nick TEXT NOT NULL, country TEXT NOT NULL, city TEXT NOT NULL, r07 TEXT NOT NULL,"
               " r08 TEXT NOT NULL, r09 TEXT NOT NULL, r10 TEXT NOT NULL, posted BIGINT NOT NULL,"
               " sender_key TEXT NOT NULL, address TEXT NOT NULL)";
        sql << "CREATE INDEX records_rank ON records (gid, score, rid)";
        sql << "CREATE INDEX records_player ON records (gid, nick, city)";
        sql << "CREATE INDEX records_sender ON records (gid, sender_key, posted)";
        sql << "CREATE INDEX records_address ON records (gid, address, posted)";
        // Two chat messages never share a number, whichever process numbered them.
        sql << "CREATE UNIQUE INDEX records_chat_number ON records (score) WHERE gid = 100";
        sql << "CREATE TABLE statistics (gid BIGINT PRIMARY KEY, stat1 BIGINT NOT NULL DEFAULT 0,"
               " stat2 BIGINT NOT NULL DEFAULT 0, stat3 BIGINT NOT NULL DEFAULT 0,"
               " stat4 TEXT NOT NULL DEFAULT '', x1 BIGINT NOT NULL DEFAULT 0, x2 BIGINT NOT NULL DEFAULT 0,"
               " x3 BIGINT NOT NULL DEFAULT 0, x4 BIGINT NOT NULL DEFAULT 0, x5 BIGINT NOT NULL DEFAULT 0,"
               " x6 BIGINT NOT NULL DEFAULT 0, x7 BIGINT NOT NULL DEFAULT 0, x8 BIGINT NOT NULL DEFAULT 0,"
               " x9 BIGINT NOT NULL DEFAULT 0, x10 BIGINT NOT NULL DEFAULT 0, x11 BIGINT NOT NULL DEFAULT 0,"
               " x12 BIGINT NOT NULL DEFAULT 0, staty BIGINT NOT NULL DEFAULT 0,"
               " statz TEXT NOT NULL DEFAULT '#')";
        sql << "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, nick_key TEXT NOT NULL,"
               " expires BIGINT NOT NULL)";
        sql << "CREATE INDEX sessions_member ON sessions (nick_key)";
        sql << "CREATE TABLE pending_debits (id " + id + ", token_hash TEXT NOT NULL,"
               " nick_key TEXT NOT NULL, amount BIGINT NOT NULL, created BIGINT NOT NULL)";
        sql << "CREATE TABLE ledger (id " + id + ", at BIGINT NOT NULL, nick_key TEXT NOT NULL,"
               " delta BIGINT NOT NULL, balance_after BIGINT NOT NULL, reason TEXT NOT NULL,"
               " other TEXT NOT NULL)";
        sql << "CREATE INDEX ledger_member ON ledger (nick_key, id)";
        sql << "CREATE TABLE photos (nick_key TEXT PRIMARY KEY, bytes BIGINT NOT NULL,"
               " updated BIGINT NOT NULL)";
        sql << "CREATE TABLE club_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)";
        sql << "CREATE TABLE offers (position BIGINT PRIMARY KEY, picture TEXT NOT NULL,"
               " name TEXT NOT NULL, link TEXT NOT NULL)";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (1)";
    }
    if (version < 2) {
        sql << "CREATE TABLE signin_failures (key TEXT NOT NULL, at BIGINT NOT NULL)";
        sql << "CREATE INDEX signin_failures_key ON signin_failures (key, at)";
        sql << "CREATE INDEX signin_failures_at ON signin_failures (at)";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (2)";
    }
    if (version < 3) {
        // How many entries of each table hold each score: a place is then the sum of a hundred
        // counts at most, not a walk through every better entry of a table of thousands.
        sql << "CREATE TABLE record_scores (gid BIGINT NOT NULL, score BIGINT NOT NULL, n BIGINT NOT NULL,"
               " PRIMARY KEY (gid, score))";
        sql << "INSERT INTO record_scores (gid, score, n) SELECT gid, score, COUNT(*) FROM records"
               " GROUP BY gid, score";
        // In the order the tables are shown (best first, earlier first among equals): the top ten
        // are then the index's first ten entries, not a sort of every entry with the best score.
        sql << "CREATE INDEX records_top ON records (gid, score DESC, rid)";
        sql << "DROP INDEX records_rank";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (3)";
    }
    if (version < 4) {
        // How many entries of the same score each entry found before it: its place among equals.
        sql << "ALTER TABLE records ADD COLUMN tie_rank BIGINT NOT NULL DEFAULT 0";
        sql << "UPDATE records SET tie_rank = ranked.r FROM (SELECT rid, ROW_NUMBER() OVER"
               " (PARTITION BY gid, score ORDER BY rid) - 1 AS r FROM records) AS ranked"
               " WHERE records.rid = ranked.rid";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (4)";
    }
    if (version < 5) {
        // The chat's numbers stay unique through an index on an expression, not a partial one:
        // with a partial index SQLite checks each bound table number against its condition, and
        // so prepared every statement on the records anew each time it ran with a new binding.
        sql << "DROP INDEX records_chat_number";
        sql << "CREATE UNIQUE INDEX records_chat_number ON records ((CASE WHEN gid = 100 THEN score END))";
        // Dead sessions are cleared at every sign-in: found by their end, not by a walk through all.
        sql << "CREATE INDEX sessions_expires ON sessions (expires)";
        // The member count the game shows at every start, kept beside the members: counting a
        // million rows at each request would not do.
        sql << "CREATE TABLE club_counts (name TEXT PRIMARY KEY, n BIGINT NOT NULL)";
        sql << "INSERT INTO club_counts (name, n) SELECT 'members', COUNT(*) FROM members";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (5)";
    }
    if (version < 6) {
        // How many game records have a rating in each band (RatingBand).
        sql << "CREATE TABLE rating_bands (game TEXT NOT NULL, band BIGINT NOT NULL, n BIGINT NOT NULL,"
               " PRIMARY KEY (game, band))";
        AddRecordsToBands(sql, {}, 1);
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (6)";
    }
    if (version < 7) {
        // A transfer's note names its recipient, so that the same transfer sent again is known.
        sql << "ALTER TABLE pending_debits ADD COLUMN recipient TEXT NOT NULL DEFAULT ''";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (7)";
    }
    if (version < 8) {
        // The rated cycles the club saw begin, checkpoint and end. A cycle under way in an older
        // club counts from now, its progress unknown.
        for (const char *column : {"cycle_kon BIGINT NOT NULL DEFAULT 0", "cycle_started BIGINT NOT NULL DEFAULT 0",
                                   "cycle_konl BIGINT NOT NULL DEFAULT -1", "cycle_score BIGINT NOT NULL DEFAULT 0",
                                   "post_score BIGINT NOT NULL DEFAULT -1"})
            sql << "ALTER TABLE game_records ADD COLUMN " + std::string(column);
        const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count();
        sql << "UPDATE game_records SET cycle_kon = kon, cycle_started = :n WHERE kon > sessions", use(now);
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (8)";
    }
    if (version < 9) {
        // Moderation: mutes and bans stay as history after they end; every admin change is noted.
        // (IF NOT EXISTS: a club put back to an older schema by hand may still hold them.)
        sql << "CREATE TABLE IF NOT EXISTS restrictions (id " + id + ", kind TEXT NOT NULL, target TEXT NOT NULL,"
               " shown TEXT NOT NULL, starts BIGINT NOT NULL, ends BIGINT NOT NULL,"
               " lifted BIGINT NOT NULL DEFAULT 0, reason TEXT NOT NULL, by_whom TEXT NOT NULL)";
        sql << "CREATE INDEX IF NOT EXISTS restrictions_target ON restrictions (kind, target)";
        sql << "CREATE TABLE IF NOT EXISTS listed_words (folded TEXT PRIMARY KEY, typed TEXT NOT NULL,"
               " added BIGINT NOT NULL, by_whom TEXT NOT NULL)";
        sql << "CREATE TABLE IF NOT EXISTS admin_changes (id " + id + ", at BIGINT NOT NULL, by_whom TEXT NOT NULL,"
               " what TEXT NOT NULL, reason TEXT NOT NULL)";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (9)";
    }
    tx.Commit();
}

} // namespace vexil::club
