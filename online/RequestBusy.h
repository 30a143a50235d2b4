#pragma once

#include <functional>

namespace vexil {

// Requests block the window while they run; the player should see that it waits. The core
// knows no cursor: the user interface hands in what to do when the first request starts and the
// last one ends (InstallWaitCursor in online/WaitCursor.h shows the wait cursor).
struct RequestBusyHooks {
    std::function<void()> Begin;
    std::function<void()> End;
};

// Replaces the hooks; empty hooks (the default, and in tests) do nothing.
void SetRequestBusyHooks(RequestBusyHooks hooks);

// Marks one request as running for as long as it lives; nested scopes call the hooks once.
class RequestBusyScope {
public:
    RequestBusyScope();
    ~RequestBusyScope();
    RequestBusyScope(const RequestBusyScope &) = delete;
    RequestBusyScope &operator=(const RequestBusyScope &) = delete;
};

} // namespace vexil
