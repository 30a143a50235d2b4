// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Two club processes on one database serve one club: whatever a member did through one, the
// other knows (as behind a load balancer that sends each request anywhere).

#include "server/tests/ClubProcess.h"

#include <gtest/gtest.h>

using namespace vexil;
using namespace vexil::test;

namespace {

ClubOptions Limits(const std::string &database = {})
{
    ClubOptions options;
    options.SignInFailures = 3;
    options.Database = database;
    return options;
}

// The second process's database address: the first one's PostgreSQL database or SQLite file.
std::string SharedDatabase(const ClubProcess &first)
{
    if (!first.Database().empty())
        return first.Database();
    return "sqlite:" + (first.Data() + QStringLiteral("/club.db")).toStdString();
}

} // namespace

TEST(ClubSharedDatabase, SessionsTransfersSignInLimitsAndChatNumbersSpanProcesses)
{
    ClubProcess one(Limits());
    ASSERT_TRUE(one.Ready()) << one.Log().constData();
    ClubProcess two(Limits(SharedDatabase(one)));
    ASSERT_TRUE(two.Ready()) << two.Log().constData();

    // Signed in through one, served by the other (the game's cookie jar sends the session to
    // both, as to one club address).
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(one));
    ASSERT_TRUE(bob.Join(two));
    ASSERT_EQ(PostRated(ann, one, 99), 1);
    EXPECT_TRUE(AddToBalance(ann.Http, two.Account(), "Ann", 25)) << two.Log().constData();
    EXPECT_EQ(ann.Balance(one), 25);
    EXPECT_EQ(ann.Balance(two), 25);

    // A transfer credited through one process is paired with its debit through the other, once.
    EXPECT_TRUE(AddToBalance(ann.Http, one.Account(), "Bob", 10));
    EXPECT_TRUE(AddToBalance(ann.Http, two.Account(), "Ann", -10));
    EXPECT_FALSE(AddToBalance(ann.Http, one.Account(), "Ann", -10)) << "one debit per transfer";
    EXPECT_EQ(ann.Balance(one), 15);
    EXPECT_EQ(bob.Balance(one), 10);
    EXPECT_EQ(bob.Balance(two), 10);

    // Wrong passwords spread over both processes still count together: three refusals in a
    // minute lock the nick (and the address) on each of them.
    TZuMUser read;
    Player guesser("Bob", "nope1");
    EXPECT_FALSE(SignIn(guesser.Http, one.Account(), "Bob", "nope1", read));
    EXPECT_FALSE(SignIn(guesser.Http, two.Account(), "Bob", "nope2", read));
    EXPECT_TRUE(SignIn(bob.Http, one.Account(), "Bob", "pw34", read)) << "two refusals do not lock yet";
    EXPECT_FALSE(SignIn(guesser.Http, one.Account(), "Bob", "nope3", read));
    EXPECT_FALSE(SignIn(bob.Http, two.Account(), "Bob", "pw34", read));
    EXPECT_FALSE(SignIn(bob.Http, one.Account(), "Bob", "pw34", read));

    // Chat messages posted alternately through both are numbered as one sequence.
    for (int i = 1; i <= 6; ++i) {
        const ClubProcess &through = i % 2 ? one : two;
        EXPECT_EQ(PostRecord(ann.Http, through.Records(), 100, "Ann", "Kazan", "1-001", 7, "W",
                             "14:03:11_15.12.2024_Vexil", "Hello_" + QByteArray::number(i)),
                  1);
    }
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(ann.Http, two.Records(), 100, chat));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(chat[i].Score, 6 - i);
        EXPECT_EQ(chat[i].R10, "Hello_" + QByteArray::number(6 - i));
    }
}
