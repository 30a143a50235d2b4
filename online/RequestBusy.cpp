// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/RequestBusy.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>
#include <utility>

namespace vexil {

namespace {

RequestBusyHooks &Hooks()
{
    static RequestBusyHooks hooks;
    return hooks;
}

int &Depth()
{
    static int depth = 0; // the windows' thread only
    return depth;
}

// The cancel flag of the requests made on this thread (RequestCancelScope), if any.
thread_local const std::atomic<bool> *ThreadCancel = nullptr;

bool OnWindowsThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void SetRequestBusyHooks(RequestBusyHooks hooks)
{
    Hooks() = std::move(hooks);
}

RequestBusyScope::RequestBusyScope()
{
    if (Depth()++ == 0 && Hooks().Begin)
        Hooks().Begin();
}

RequestBusyScope::~RequestBusyScope()
{
    if (--Depth() == 0 && Hooks().End)
        Hooks().End();
}

RequestCancelScope::RequestCancelScope(const std::atomic<bool> &cancel)
    : outer_(ThreadCancel)
{
    ThreadCancel = &cancel;
}

RequestCancelScope::~RequestCancelScope()
{
    ThreadCancel = outer_;
}

void RunRequest(const std::function<void(const std::atomic<bool> &cancel)> &transfer)
{
    if (!OnWindowsThread()) {
        static const std::atomic<bool> never{false};
        transfer(ThreadCancel ? *ThreadCancel : never);
        return;
    }
    RequestBusyScope busy;
    const auto wait = Hooks().Wait;
    std::atomic<bool> cancel{false};
    if (!wait) {
        transfer(cancel);
        return;
    }
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        transfer(cancel);
        finished = true;
    });
    if (!wait([&finished] { return finished.load(); }))
        cancel = true;
    worker.join(); // the transfer looks at `cancel` every few milliseconds
}

} // namespace vexil
