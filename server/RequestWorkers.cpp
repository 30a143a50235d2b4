// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RequestWorkers.h"

#include "server/ClubMetrics.h"

#include <algorithm>

namespace vexil::club {

namespace {
thread_local RequestWorkers *ownPool = nullptr;
}

RequestWorkers::RequestWorkers(std::size_t atOnce, std::size_t maxThreads)
    : atOnce_(std::max<std::size_t>(1, atOnce)), maxThreads_(std::max(atOnce_, maxThreads))
{
}

RequestWorkers::~RequestWorkers()
{
    shutdown();
}

void RequestWorkers::enqueue(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    PassOn();
    ClubMetrics::Get().RequestsWaiting.Set(std::int64_t(jobs_.size()));
}

void RequestWorkers::PassOn()
{
    if (!returning_.empty()) {
        if (running_ < atOnce_) {
            Returning *next = returning_.front();
            returning_.pop_front();
            ++running_;
            next->Given = true;
            next->Resumed.notify_one(); // under the lock: it may leave the moment it is free to
        }
        return;
    }
    if (!MayStart())
        return;
    if (idle_ > 0)
        wake_.notify_one();
    else if (threads_.size() < maxThreads_ && !stopping_)
        threads_.emplace_back([this] { Work(); });
    // else: the next thread to finish its request takes this one
}

void RequestWorkers::Work()
{
    ownPool = this;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        while (!MayStart() && !(stopping_ && jobs_.empty())) {
            ++idle_;
            wake_.wait(lock);
            --idle_;
        }
        if (jobs_.empty()) { // stopping, and the line is done: so are those waiting for it
            wake_.notify_all();
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        ClubMetrics::Get().RequestsWaiting.Set(std::int64_t(jobs_.size()));
        ++running_;
        // A thread woken for one request may find two: a wake-up given while it was on its way
        // counted it idle still. So whoever starts one passes on what else may start.
        PassOn();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --running_;
        if (!returning_.empty())
            PassOn();
    }
}

void RequestWorkers::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread &t : threads)
        t.join();
}

RequestWorkers::StepAside::StepAside() : workers_(ownPool)
{
    if (!workers_)
        return;
    std::lock_guard<std::mutex> lock(workers_->mutex_);
    --workers_->running_;
    workers_->PassOn();
}

RequestWorkers::StepAside::~StepAside()
{
    if (!workers_)
        return;
    std::unique_lock<std::mutex> lock(workers_->mutex_);
    if (workers_->returning_.empty() && workers_->running_ < workers_->atOnce_) {
        ++workers_->running_;
        return;
    }
    Returning self;
    workers_->returning_.push_back(&self);
    self.Resumed.wait(lock, [&] { return self.Given; });
}

} // namespace vexil::club
