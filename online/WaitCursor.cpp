// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/WaitCursor.h"

#include "online/RequestBusy.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace vexil {

namespace {

constexpr int FinishedCheckMs = 5; // how often the wait looks whether the transfer has ended

bool &GivenUp()
{
    static bool givenUp = false; // the windows' thread only
    return givenUp;
}

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// What the windows may do while a request runs.
class WaitFilter : public QObject {
public:
    explicit WaitFilter(QEventLoop &loop)
        : loop_(loop)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            windows_.insert(window);
    }

    bool gaveUp = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A window opened meanwhile (a question asked as the program closes) is answered as usual.
        if (!windows_.contains(widget->window()))
            return false;
        // A window the player closes; a tooltip or a menu that closes by itself is no such thing.
        const Qt::WindowType type = widget->windowType();
        if (event->type() == QEvent::Close && widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
            GiveUp();
            return false; // the window closes at once
        }
        if (!IsInput(event->type()))
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            GiveUp();
            return true;
        }
        // A click or a key the player gave meanwhile is held, and goes where it was aimed once
        // the request is over (a tab clicked during a slow refresh is still clicked).
        if (HeldOver(event->type()))
            held.emplace_back(QPointer<QObject>(watched), event->clone());
        return true;
    }

public:
    std::vector<std::pair<QPointer<QObject>, QEvent *>> held;

    // Posts what was held to where it was aimed, in order; or drops it (a wait given up).
    void Release(bool deliver)
    {
        for (auto &[target, event] : held) {
            if (deliver && target)
                QCoreApplication::postEvent(target, event);
            else
                delete event;
        }
        held.clear();
    }

private:
    static bool HeldOver(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }

private:
    void GiveUp()
    {
        gaveUp = true;
        loop_.quit();
    }

    QEventLoop &loop_;
    QSet<QWidget *> windows_;
};

} // namespace

bool WaitKeepingWindowsAlive(const std::function<bool()> &finished)
{
    if (finished())
        return true;
    if (GivenUp())
        return false;
    QEventLoop loop;
    WaitFilter filter(loop);
    qApp->installEventFilter(&filter);
    QTimer check;
    check.setInterval(FinishedCheckMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (finished())
            loop.quit();
    });
    check.start();
    loop.exec(); // returns at once, too, when the program is ending
    qApp->removeEventFilter(&filter);
    filter.Release(!filter.gaveUp);
    if (finished())
        return true;
    // The requests that follow in the same breath (the rest of a table, the rest of a dialog's
    // opening) end at once; the next time the windows' events run, requests work again.
    GivenUp() = true;
    QTimer::singleShot(0, qApp, [] { GivenUp() = false; });
    return false;
}

void InstallWaitCursor()
{
    SetRequestBusyHooks({[] { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); },
                         [] { QGuiApplication::restoreOverrideCursor(); }, WaitKeepingWindowsAlive});
}

} // namespace vexil
