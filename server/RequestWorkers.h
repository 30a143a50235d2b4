// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vexil::club {

// The club's request threads. At most `atOnce` requests are worked on at once, and the rest
// wait in line, first come first served: on a small machine a hundred requests running at once
// only share its cores, each waits for all the others, and the unlucky ones wait far longer
// than the rest. A thread that finishes a request takes the next one in line at once, without
// a hand-over to another thread.
//
// A request that waits for something slow that is not its own work (a password check, queued
// for the hashing threads) steps aside meanwhile: its place goes to the next in line, on
// another thread (made when needed, up to `maxThreads`), so that a burst of sign-ins does not
// stop everyone else. When its wait is over it goes on before anyone still in line.
class RequestWorkers final : public httplib::TaskQueue {
public:
    RequestWorkers(std::size_t atOnce, std::size_t maxThreads);
    ~RequestWorkers() override;
    RequestWorkers(const RequestWorkers &) = delete;
    RequestWorkers &operator=(const RequestWorkers &) = delete;

    void enqueue(std::function<void()> job) override;
    // Lets the queued requests run, then ends the threads.
    void shutdown() override;

    // For this one's life, the request of the calling thread (if it is one of ours) gives its
    // place to the next in line.
    class StepAside {
    public:
        StepAside();
        ~StepAside();
        StepAside(const StepAside &) = delete;
        StepAside &operator=(const StepAside &) = delete;

    private:
        RequestWorkers *workers_;
    };

private:
    struct Returning {
        std::condition_variable Resumed;
        bool Given = false;
    };

    void Work();
    // Under the lock, with a place just freed: to one coming back from a wait, else to the line.
    void PassOn();
    bool MayStart() const { return !jobs_.empty() && running_ < atOnce_ && returning_.empty(); }

    const std::size_t atOnce_;
    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_; // idle threads
    std::deque<std::function<void()>> jobs_;
    std::deque<Returning *> returning_;
    std::vector<std::thread> threads_;
    std::size_t running_ = 0;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace vexil::club
