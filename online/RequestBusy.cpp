#include "online/RequestBusy.h"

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
    static int depth = 0; // requests run on the user-interface thread only
    return depth;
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

} // namespace vexil
