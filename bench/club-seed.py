#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""SQL that fills a fresh club for the load benchmark: members p0 ... p<N-1> (all with the
password hash given, so that every one of them can sign in with "pw12", and ZuMs to give away),
their game records (no rated cycle under way),
some profiles, and records in the world Top Ten tables and the chat. The same SQL serves SQLite
and PostgreSQL.

    club-seed.py MEMBERS RECORDS PASSWORD_HASH > seed.sql
"""
import collections
import math
import random
import sys


def rows(table, columns, values):
    head = "INSERT INTO %s (%s) VALUES\n" % (table, ", ".join(columns))
    for start in range(0, len(values), 1000):
        chunk = values[start:start + 1000]
        yield head + ",\n".join("(" + ", ".join(v) + ")" for v in chunk) + ";\n"


def text(s):
    return "'" + s.replace("'", "''") + "'"


def main():
    members, records, pw_hash = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rnd = random.Random(48)
    cities = ["Kazan", "Moscow", "Minsk", "Omsk", "Tver"]
    out = sys.stdout
    out.write("BEGIN;\n")
    member_rows = []
    game_rows = []
    profile_rows = []
    balance = 1000000  # ZuMs enough for every transfer of a load run
    for i in range(members):
        nick = "p%d" % i
        member_rows.append([text(nick), text(nick), text(pw_hash), text(cities[i % 5]), text("Russia"),
                            text("1-001"), text("W" if i % 2 else "M"), text(nick + "@example.org"),
                            text("15.12.2026"), text("xxx"), text("xxx"), text("xxx"), str(balance), "0", "0",
                            str(i)])
        # Cycles played and finished, none under way: the load's rated play starts a new one.
        kon = rnd.randint(1, 20)
        game_rows.append([text(nick), text("vexum"), str(kon), str(rnd.randint(0, 100)),
                          "%.1f" % rnd.uniform(0, 100), str(rnd.randint(0, kon)), "0", "0", "0", text("#"), str(i)])
        if i % 10 == 0:
            profile_rows.append([text(nick)] + [text("#")] * 14)
    for chunk in rows("members", ["nick_key", "nick", "pw_hash", "city", "country1", "country2", "sex", "email",
                                  "dater", "r01", "r02", "r03", "balance", "r05", "r06", "registered"], member_rows):
        out.write(chunk)
    for chunk in rows("game_records", ["nick_key", "game", "kon", "best", "rating", "sessions", "konl", "score",
                                       "r1", "r2", "updated"], game_rows):
        out.write(chunk)
    # The club counts the game records of each rating band (the whole part of the rating) beside them.
    bands = collections.Counter(math.floor(float(row[4])) for row in game_rows)
    out.write("DELETE FROM rating_bands;\n")
    for chunk in rows("rating_bands", ["game", "band", "n"],
                      [[text("vexum"), str(band), str(n)] for band, n in sorted(bands.items())]):
        out.write(chunk)
    profile_columns = ["nick_key", "name1", "name2", "about", "telephone", "emailo", "website", "skype", "ok", "vk",
                       "telegram", "facebook", "twitter", "instagramm", "youtube"]
    for chunk in rows("profiles", profile_columns, profile_rows):
        out.write(chunk)
    record_rows = []
    chat = 0
    for r in range(records):
        nick = "p%d" % rnd.randrange(members)
        kind = r % 20
        if kind == 0:
            chat += 1
            gid, score, r09, r10 = 100, chat, "14:03:11_15.12.2026_Vexil", "Hello,_club!"
        elif kind == 1:
            gid, score, r09, r10 = 348, rnd.randint(90, 100), "#", "#"
        else:
            gid, score, r09, r10 = 48, rnd.randint(90, 100), "#", "#"
        record_rows.append([str(gid), str(score), text(nick), text("1-001"), text(cities[r % 5]), text("W"),
                            text("4.2"), text(r09), text(r10), str(r), text(nick), text("127.0.0.1")])
    for chunk in rows("records", ["gid", "score", "nick", "country", "city", "r07", "r08", "r09", "r10", "posted",
                                  "sender_key", "address"], record_rows):
        out.write(chunk)
    # The club keeps a count of the entries of each score beside its tables, and each entry's
    # place among the entries of its score.
    out.write("DELETE FROM record_scores;\n")
    out.write("INSERT INTO record_scores (gid, score, n) SELECT gid, score, COUNT(*) FROM records"
              " GROUP BY gid, score;\n")
    out.write("UPDATE records SET tie_rank = ranked.r FROM (SELECT rid, ROW_NUMBER() OVER"
              " (PARTITION BY gid, score ORDER BY rid) - 1 AS r FROM records) AS ranked"
              " WHERE records.rid = ranked.rid;\n")
    out.write("UPDATE club_counts SET n = (SELECT COUNT(*) FROM members) WHERE name = 'members';\n")
    out.write("COMMIT;\n")


if __name__ == "__main__":
    main()
