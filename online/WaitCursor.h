#pragma once

namespace vexil {

// Shows the wait cursor over the whole application while a club request runs.
// The main window calls this once at creation.
void InstallWaitCursor();

} // namespace vexil
