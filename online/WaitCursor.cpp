#include "online/WaitCursor.h"

#include "online/RequestBusy.h"

#include <QCursor>
#include <QGuiApplication>

namespace vexil {

void InstallWaitCursor()
{
    SetRequestBusyHooks({[] { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); },
                         [] { QGuiApplication::restoreOverrideCursor(); }});
}

} // namespace vexil
