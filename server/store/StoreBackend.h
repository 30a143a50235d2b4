// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <soci/soci.h>

#include <memory>
#include <string>

namespace vexil::club {

// Everything that differs between the database engines the club runs on. The rest of the store
// speaks SQL that both understand.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;

    // "sqlite:PATH", "sqlite:///PATH", "postgresql://…" or "postgres://…". Throws
    // std::invalid_argument for anything else.
    static std::unique_ptr<StoreBackend> ForUrl(const std::string &url);

    virtual std::string Name() const = 0;
    virtual void Open(soci::session &sql) const = 0;
    // The column type of a table's own increasing row number.
    virtual std::string IdColumn() const = 0;
    // Starts a transaction that will write: SQLite takes the write lock at once, so two writers
    // queue instead of failing half-way.
    virtual void BeginWrite(soci::session &sql) const = 0;
    // Within a write transaction: waits until no other transaction of any club process holds
    // the same key, until this one ends. Read-then-write steps (numbering the chat, counting
    // recent attempts) need it where writers run side by side.
    virtual void Serialize(soci::session &sql, long long key) const = 0;
    // Copies the whole database, consistent as of one moment, into the single file at `path`
    // while the club runs; or replaces the database's contents with such a copy, after checking
    // that it is a club database of schema `maxVersion` or older. Throws std::runtime_error
    // (engines with tools of their own for this say which).
    virtual void Backup(soci::session &sql, const std::string &path) const = 0;
    virtual void Restore(soci::session &sql, const std::string &path, long long maxVersion) const = 0;
    // Connections kept open; SQLite has one writer at a time anyway.
    virtual std::size_t PoolSize() const = 0;
    // True when writes of one process must also queue in memory (one writer per file).
    virtual bool SingleWriter() const = 0;
    // Ends a run of a statement that is kept prepared for the next one, even when its rows were
    // not all read: an SQLite statement left mid-way holds its read snapshot open. Never throws.
    virtual void Finish(soci::statement &statement) const noexcept = 0;
};

} // namespace vexil::club
