// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's line of requests: a bounded number worked on at once, the rest first come first
// served, and a request that waits for a password check giving its place to the next.
#include "server/RequestWorkers.h"
#include "server/ClubStore.h"
#include "server/store/StoreBackend.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <soci/soci.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

using vexil::club::ClubStore;
using vexil::club::RequestWorkers;

namespace {

constexpr auto Patience = std::chrono::seconds(10);

// Lets held jobs go when the test says so, or when it ends early (made after the workers, it
// goes before them, so that their end does not wait for it).
struct Gate {
    std::promise<void> Promise;
    std::shared_future<void> Opened{Promise.get_future().share()};
    std::atomic<bool> IsOpen{false};
    ~Gate() { Open(); }
    void Open()
    {
        if (!IsOpen.exchange(true))
            Promise.set_value();
    }
    void Wait() const { Opened.wait(); }
};

struct Counter {
    std::atomic<int> Now{0}, Most{0};
    void Enter()
    {
        const int n = ++Now;
        int most = Most;
        while (n > most && !Most.compare_exchange_weak(most, n)) {
        }
    }
    void Leave() { --Now; }
};

} // namespace

TEST(RequestWorkers, NoMoreThanTheirNumberRunAndTheLineIsFirstComeFirstServed)
{
    {
        RequestWorkers workers(3, 16);
        Counter running;
        std::atomic<int> done{0};
        for (int i = 0; i < 40; ++i)
            workers.enqueue([&] {
                running.Enter();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                running.Leave();
                ++done;
            });
        workers.shutdown(); // the queued requests still run
        EXPECT_EQ(done, 40);
        EXPECT_EQ(running.Most, 3);
    }
    // One place: the order in which they came is the order in which they run, also for those
    // that came while the first was held.
    RequestWorkers workers(1, 8);
    Gate first;
    std::mutex mutex;
    std::vector<int> order;
    workers.enqueue([&] {
        first.Wait();
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(0);
    });
    for (int i = 1; i <= 20; ++i)
        workers.enqueue([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
        });
    first.Open();
    workers.shutdown();
    std::vector<int> expected(21);
    for (int i = 0; i <= 20; ++i)
        expected[std::size_t(i)] = i;
    EXPECT_EQ(order, expected);
}

TEST(RequestWorkers, RequestsWaitingForAPasswordCheckDoNotHoldThePlaces)
{
    // More sign-ins waiting for their checks than there are places: the others still run.
    RequestWorkers workers(2, 16);
    Gate checks;
    Counter working;
    std::atomic<int> asideNow{0}, signedIn{0};
    for (int i = 0; i < 6; ++i)
        workers.enqueue([&] {
            {
                RequestWorkers::StepAside aside;
                ++asideNow;
                checks.Wait();
                --asideNow;
            }
            working.Enter();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            working.Leave();
            ++signedIn;
        });
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (asideNow < 6 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(asideNow, 6); // three times the places
    std::promise<int> other;
    workers.enqueue([&] { other.set_value(asideNow.load()); });
    auto answered = other.get_future();
    ASSERT_EQ(answered.wait_for(Patience), std::future_status::ready);
    EXPECT_EQ(answered.get(), 6); // all six were still waiting for their checks
    checks.Open();
    workers.shutdown();
    EXPECT_EQ(signedIn, 6);
    EXPECT_LE(working.Most, 2); // back from their checks, they take turns again

    // Outside the club's request threads, stepping aside changes nothing.
    RequestWorkers::StepAside outside;
}

TEST(RequestWorkers, OneBackFromItsWaitGoesBeforeThoseStillInLine)
{
    RequestWorkers workers(1, 8);
    Gate check, held;
    std::promise<void> heldRunning;
    std::mutex mutex;
    std::vector<char> order;
    const auto note = [&](char c) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(c);
    };
    workers.enqueue([&] {
        {
            RequestWorkers::StepAside aside;
            check.Wait();
        }
        note('A');
    });
    workers.enqueue([&] {
        heldRunning.set_value();
        held.Wait();
        note('B');
    });
    ASSERT_EQ(heldRunning.get_future().wait_for(Patience), std::future_status::ready); // B took A's place
    workers.enqueue([&] { note('C'); });
    check.Open(); // A's check is done, but B has the one place
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    held.Open();
    workers.shutdown();
    EXPECT_EQ(order, (std::vector<char>{'B', 'A', 'C'}));
}

TEST(RequestWorkers, AWriteWaitingForTheDatabaseDoesNotHoldThePlace)
{
    // One place, and a write that cannot go on: another connection holds the SQLite club's write
    // lock (as a long change of `vexil-club admin` may). The write waits for it, as a write waits
    // for its batch's commit and sync, and the request after it runs meanwhile.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string url = "sqlite:" + (dir.path() + QStringLiteral("/club.db")).toStdString();
    ClubStore store(url);
    soci::session other;
    vexil::club::StoreBackend::ForUrl(url)->Open(other);
    other << "BEGIN IMMEDIATE";
    RequestWorkers workers(1, 8);
    std::promise<void> writing, written, read;
    workers.enqueue([&] {
        writing.set_value();
        ClubStore::RequestScope scope(store);
        try {
            store.NoteAttempt({"a:192.0.2.1"}, 1000, 0);
        } catch (...) {
            // the lock held too long is not what this test is about
        }
        written.set_value();
    });
    ASSERT_EQ(writing.get_future().wait_for(Patience), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the write is waiting for the lock
    workers.enqueue([&] { read.set_value(); });
    const std::future_status answered = read.get_future().wait_for(std::chrono::seconds(3));
    other << "ROLLBACK";
    EXPECT_EQ(answered, std::future_status::ready); // the lock was still held: the write had stepped aside
    EXPECT_EQ(written.get_future().wait_for(Patience), std::future_status::ready);
    workers.shutdown();
}
