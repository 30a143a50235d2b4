// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/SharedAnswers.h"

#include "server/ClubStore.h"

namespace vexil::club {

QString SharedAnswers::Get(const std::string &key, long long now, const std::function<QString()> &read)
{
    std::unique_lock<std::mutex> lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        if (entries_.size() >= MaxKeys) {
            lock.unlock();
            return read();
        }
        found = entries_.emplace(key, Entry{}).first;
    }
    Entry &e = found->second;
    // Every change answered before this request came has been forgotten by now: an answer read
    // at this version or later holds them all.
    const long long version = e.Version;
    bool paused = false;
    for (;;) {
        // (Read a moment after this request came is fine too; the bound both ways keeps a clock
        // set back from keeping an answer for as long.)
        if (e.KeptVersion >= version && now - e.KeptAt < lifeMs_ && e.KeptAt - now < lifeMs_)
            return e.Answer;
        if (e.Reading < version)
            break;
        if (!paused) {
            // A database connection this request holds is not kept idle while it waits: the
            // reading it waits for may need it.
            lock.unlock();
            ClubStore::RequestScope::Pause();
            lock.lock();
            paused = true;
            continue;
        }
        read_.wait(lock); // a reading that will hold every change we must see
    }
    const long long mine = e.Version;
    e.Reading = mine;
    lock.unlock();
    QString answer;
    try {
        answer = read();
    } catch (...) {
        lock.lock();
        if (e.Reading == mine)
            e.Reading = -1;
        read_.notify_all(); // the waiting read it themselves
        throw;
    }
    lock.lock();
    if (e.Reading == mine)
        e.Reading = -1;
    if (mine > e.KeptVersion || (mine == e.KeptVersion && now > e.KeptAt)) {
        e.KeptVersion = mine;
        e.KeptAt = now;
        e.Answer = answer;
    }
    read_.notify_all();
    return answer;
}

void SharedAnswers::Forget(const std::string &key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(key);
    if (found != entries_.end())
        ++found->second.Version;
}

} // namespace vexil::club
