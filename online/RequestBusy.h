// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>

namespace vexil {

// A club request must never freeze the window: while one runs, the window paints, can be
// closed, and Esc gives the request up. The core knows no window: the user interface hands in
// what to do when the first request starts and the last one ends (the wait cursor), and how to
// keep the windows alive while a transfer runs (InstallWaitCursor in online/WaitCursor.h).
struct RequestBusyHooks {
    std::function<void()> Begin;
    std::function<void()> End;
    // Keeps the windows alive until `finished` returns true; false when the player gave up
    // first (Esc, or a window closed). Empty: the caller simply waits.
    std::function<bool(const std::function<bool()> &finished)> Wait;
};

// Replaces the hooks; empty hooks (the default, and in tests) do nothing.
void SetRequestBusyHooks(RequestBusyHooks hooks);

// Marks one request as running for as long as it lives; nested scopes call the hooks once.
// Used on the windows' thread only.
class RequestBusyScope {
public:
    RequestBusyScope();
    ~RequestBusyScope();
    RequestBusyScope(const RequestBusyScope &) = delete;
    RequestBusyScope &operator=(const RequestBusyScope &) = delete;
};

// Runs one transfer to its end. On the windows' thread with a Wait hook installed, the transfer
// runs on a thread of its own while the windows stay alive; when the player gives up, `cancel`
// becomes true and the transfer must end at once. On any other thread it runs in place, and
// `cancel` follows the RequestCancelScope of that thread, if there is one.
void RunRequest(const std::function<void(const std::atomic<bool> &cancel)> &transfer);

// While it lives, the requests made on this thread give up as soon as `cancel` becomes true.
class RequestCancelScope {
public:
    explicit RequestCancelScope(const std::atomic<bool> &cancel);
    ~RequestCancelScope();
    RequestCancelScope(const RequestCancelScope &) = delete;
    RequestCancelScope &operator=(const RequestCancelScope &) = delete;

private:
    const std::atomic<bool> *outer_;
};

} // namespace vexil
