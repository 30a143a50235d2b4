// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The answers kept for a crowd: one reading serves everyone who asks meanwhile, a change
// forgotten during a reading is never answered with what that reading found, and nothing is
// kept past its moment.
#include "server/SharedAnswers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using vexil::club::SharedAnswers;

namespace {

// A reading that holds until the test lets it finish.
struct HeldRead {
    std::promise<void> Started, Release;
    std::shared_future<void> Released{Release.get_future().share()};
    QString operator()(const QString &answer)
    {
        Started.set_value();
        Released.wait();
        return answer;
    }
};

} // namespace

TEST(SharedAnswers, OneReadingServesEveryoneWhoAsksMeanwhile)
{
    SharedAnswers answers(1000);
    std::atomic<int> reads{0};
    HeldRead held;
    const auto read = [&] {
        ++reads;
        return held(QStringLiteral("top"));
    };
    std::vector<std::future<QString>> asked;
    asked.push_back(std::async(std::launch::async, [&] { return answers.Get("top:48", 10, read); }));
    held.Started.get_future().wait();
    for (int i = 0; i < 7; ++i)
        asked.push_back(std::async(std::launch::async, [&] { return answers.Get("top:48", 10, read); }));
    held.Release.set_value();
    for (auto &a : asked)
        EXPECT_EQ(a.get(), QStringLiteral("top"));
    EXPECT_EQ(reads, 1);
}

TEST(SharedAnswers, AChangeForgottenDuringAReadingIsNeverAnsweredWithIt)
{
    SharedAnswers answers(1000);
    HeldRead held;
    auto before = std::async(std::launch::async,
                             [&] { return answers.Get("top:100", 10, [&] { return held(QStringLiteral("old")); }); });
    held.Started.get_future().wait();
    // A post lands and is forgotten while that reading is under way: whoever asks after it
    // reads anew instead of waiting for the reading that may have missed it.
    answers.Forget("top:100");
    EXPECT_EQ(answers.Get("top:100", 11, [] { return QStringLiteral("new"); }), QStringLiteral("new"));
    held.Release.set_value();
    EXPECT_EQ(before.get(), QStringLiteral("old")) << "asked before the post";
    EXPECT_EQ(answers.Get("top:100", 12, [] { return QStringLiteral("newer"); }), QStringLiteral("new"))
        << "the older reading, finished last, does not replace the newer answer";
}

TEST(SharedAnswers, KeptForItsMomentAndReadAgainAfterAChange)
{
    SharedAnswers answers(1000);
    int reads = 0;
    const auto read = [&] { return QString::number(++reads); };
    EXPECT_EQ(answers.Get("count:48", 5000, read), "1");
    EXPECT_EQ(answers.Get("count:48", 5999, read), "1");
    EXPECT_EQ(answers.Get("count:48", 6000, read), "2") << "a second old";
    EXPECT_EQ(answers.Get("count:48", 1000, read), "3") << "the clock set back";
    answers.Forget("count:48");
    EXPECT_EQ(answers.Get("count:48", 1001, read), "4");
    EXPECT_EQ(answers.Get("count:100", 1001, read), "5") << "each key has its own answer";
    answers.Forget("count:7"); // never asked: nothing to forget
    EXPECT_EQ(answers.Get("count:48", 1002, read), "4");
}

TEST(SharedAnswers, AFailedReadingLeavesTheNextToReadAgain)
{
    SharedAnswers answers(1000);
    HeldRead held;
    auto failing = std::async(std::launch::async, [&] {
        return answers.Get("club-top", 10, [&]() -> QString {
            held(QString());
            throw std::runtime_error("the database went away");
        });
    });
    held.Started.get_future().wait();
    auto waiting = std::async(std::launch::async,
                              [&] { return answers.Get("club-top", 10, [] { return QStringLiteral("b"); }); });
    held.Release.set_value();
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(waiting.get(), QStringLiteral("b"));
    EXPECT_EQ(answers.Get("club-top", 11, [] { return QStringLiteral("c"); }), QStringLiteral("b"));
}

TEST(SharedAnswers, KeysPastTheLimitAreReadEveryTime)
{
    SharedAnswers answers(1000);
    int reads = 0;
    const auto read = [&] { return QString::number(++reads); };
    for (int gid = 0; gid < 300; ++gid)
        answers.Get("top:" + std::to_string(gid), 10, read);
    EXPECT_EQ(reads, 300);
    EXPECT_EQ(answers.Get("top:0", 10, read), "1") << "kept";
    answers.Get("top:299", 10, read);
    EXPECT_EQ(reads, 301) << "not kept";
}
