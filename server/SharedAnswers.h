// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vexil::club {

// Answers that many players ask for at once and few change (a table's top ten, its count, the
// club top), kept for a moment. A change made through this process forgets its answer before
// the change is answered; one made through another process (a second club process on the
// database, the admin command) shows within `lifeMs`.
//
// While one request reads an answer anew, the others that want it wait for that reading rather
// than read it too: after a post a crowd would otherwise miss together, and each of them take
// a turn at the database.
class SharedAnswers {
public:
    explicit SharedAnswers(long long lifeMs) : lifeMs_(lifeMs) {}

    // The kept answer under `key`, if it is young enough at `now` (milliseconds) and no change
    // was forgotten since it was read; else what `read` gives, kept for the next ones.
    QString Get(const std::string &key, long long now, const std::function<QString()> &read);
    // Every answer under `key` read so far is old: call after a change is committed.
    void Forget(const std::string &key);

private:
    struct Entry {
        long long Version = 0;        // the changes forgotten so far
        long long Reading = -1;       // the version a reading under way started at, or -1
        long long KeptVersion = -1;   // the version the kept answer was read at, or -1
        long long KeptAt = 0;
        QString Answer;
    };
    // Keys come from requests (a table's number): past this many, answers are read, not kept.
    static constexpr std::size_t MaxKeys = 256;

    const long long lifeMs_;
    std::mutex mutex_;
    std::condition_variable read_;
    std::unordered_map<std::string, Entry> entries_; // never erased: waiters hold references
};

} // namespace vexil::club
