// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/store/StoreBackend.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace vexil::club {

namespace {

// SOCI's header declares SQLite's own interface, inside this namespace.
using namespace sqlite_api;

sqlite3 *Connection(soci::session &sql)
{
    // (SOCI's library exports no type information for a dynamic_cast.)
    if (sql.get_backend_name() != "sqlite3" || !sql.get_backend())
        throw std::runtime_error("not an SQLite session");
    return static_cast<soci::sqlite3_session_backend *>(sql.get_backend())->conn_;
}

// Closes an sqlite3 handle of our own on every way out.
struct OwnDatabase {
    sqlite3 *Db = nullptr;
    ~OwnDatabase() { sqlite3_close(Db); }
};

[[noreturn]] void Fail(const std::string &what, sqlite3 *db)
{
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// The whole of `from` into `to`, page by page; other connections' writes only make it wait
// (bounded: a club that never lets go for a minute is reported).
void CopyDatabase(sqlite3 *to, sqlite3 *from)
{
    sqlite3_backup *copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        Fail("cannot start the copy", to);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(copy, 256);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        else if (rc != SQLITE_OK)
            break;
    } while (true);
    const int finished = sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        Fail("the copy did not complete", to);
}

// One file beside the club's data, in WAL mode: readers never wait for the writer, and with
// synchronous=FULL an answered write has reached the disk.
class SqliteBackend final : public StoreBackend {
public:
    explicit SqliteBackend(std::string path) : path_(std::move(path))
    {
        // Before the first connection: the pool never lets two threads use one connection at
        // once, so SQLite's own per-connection locks and its global memory count (one more
        // lock on every allocation) only make the request threads queue.
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    }

    std::string Name() const override { return "sqlite"; }

    void Open(soci::session &sql) const override
    {
        // SOCI reads its own key=value list; quote the path so spaces survive.
        std::string quoted;
        for (const char c : path_) {
            if (c == '"')
                quoted += "\"\"";
            else
                quoted += c;
        }
        sql.open(soci::sqlite3, "db=\"" + quoted + "\" timeout=10 shared_cache=false");
        sql << "PRAGMA journal_mode=WAL";
        sql << "PRAGMA synchronous=FULL";
        sql << "PRAGMA foreign_keys=ON";
        sql << "PRAGMA busy_timeout=10000";
    }

    std::string IdColumn() const override { return "INTEGER PRIMARY KEY"; }

    void BeginWrite(soci::session &sql) const override { sql << "BEGIN IMMEDIATE"; }
    // BEGIN IMMEDIATE already lets one writer at a time in.
    void Serialize(soci::session &, long long) const override {}

    void Backup(soci::session &sql, const std::string &path) const override
    {
        // Into a file beside the target first: a failed copy never leaves half a backup under
        // the name, and an earlier backup there survives it.
        const std::string part = path + ".part";
        std::remove(part.c_str());
        {
            OwnDatabase target;
            if (sqlite3_open_v2(part.c_str(), &target.Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                != SQLITE_OK)
                Fail("cannot create " + part, target.Db);
            try {
                CopyDatabase(target.Db, Connection(sql));
                // One self-contained file: no write-ahead log beside it.
                if (sqlite3_exec(target.Db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
                    Fail("cannot finish " + part, target.Db);
            } catch (...) {
                sqlite3_close(target.Db);
                target.Db = nullptr;
                std::remove(part.c_str());
                throw;
            }
        }
        if (std::rename(part.c_str(), path.c_str()) != 0) {
            std::remove(part.c_str());
            throw std::runtime_error("cannot write " + path);
        }
    }

    void Restore(soci::session &sql, const std::string &path, long long maxVersion) const override
    {
        OwnDatabase source;
        if (sqlite3_open_v2(path.c_str(), &source.Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            Fail("cannot open " + path, source.Db);
        // A club database of ours, whole, and not from a newer server.
        sqlite3_stmt *check = nullptr;
        long long version = -1;
        bool whole = false;
        if (sqlite3_prepare_v2(source.Db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK
            && sqlite3_step(check) == SQLITE_ROW) {
            const unsigned char *text = sqlite3_column_text(check, 0);
            whole = text && std::string(reinterpret_cast<const char *>(text)) == "ok";
        }
        sqlite3_finalize(check);
        if (!whole)
            throw std::runtime_error(path + " is not an intact SQLite database");
        check = nullptr;
        if (sqlite3_prepare_v2(source.Db, "SELECT MAX(version) FROM schema_version", -1, &check, nullptr) == SQLITE_OK
            && sqlite3_step(check) == SQLITE_ROW && sqlite3_column_type(check, 0) == SQLITE_INTEGER)
            version = sqlite3_column_int64(check, 0);
        sqlite3_finalize(check);
        if (version < 1)
            throw std::runtime_error(path + " is not a vexil-club database");
        if (version > maxVersion)
            throw std::runtime_error(path + " was made by a newer vexil-club (schema " + std::to_string(version) + ")");
        CopyDatabase(Connection(sql), source.Db);
    }

    std::size_t PoolSize() const override { return 8; }
    bool SingleWriter() const override { return true; }
    void Finish(soci::statement &statement) const noexcept override
    {
        auto *backend = static_cast<soci::sqlite3_statement_backend *>(statement.get_backend());
        if (backend && backend->stmt_)
            sqlite3_reset(backend->stmt_);
    }

private:
    std::string path_;
};

// Several club processes may share one PostgreSQL database: every write is one transaction,
// and the conditional updates of the store keep balances right without table locks.
class PostgresBackend final : public StoreBackend {
public:
    explicit PostgresBackend(std::string url) : conninfo_(ConnInfo(url)) {}

    std::string Name() const override { return "postgresql"; }
    void Open(soci::session &sql) const override { sql.open(soci::postgresql, conninfo_); }
    std::string IdColumn() const override { return "BIGSERIAL PRIMARY KEY"; }
    void BeginWrite(soci::session &sql) const override { sql << "BEGIN"; }
    void Serialize(soci::session &sql, long long key) const override
    {
        sql << "SELECT pg_advisory_xact_lock(:k)", soci::use(key);
    }
    void Backup(soci::session &, const std::string &) const override
    {
        throw std::runtime_error("a PostgreSQL club is backed up with pg_dump and restored with pg_restore");
    }
    void Restore(soci::session &, const std::string &, long long) const override
    {
        throw std::runtime_error("a PostgreSQL club is backed up with pg_dump and restored with pg_restore");
    }
    std::size_t PoolSize() const override { return 8; }
    bool SingleWriter() const override { return false; }
    // A run's rows arrive whole; nothing stays open on the server between runs.
    void Finish(soci::statement &) const noexcept override {}

private:
    // SOCI hands its own "key=value" list to libpq: postgresql://USER:PASSWORD@HOST:PORT/NAME?K=V
    // becomes that list, each value quoted.
    static std::string ConnInfo(const std::string &url)
    {
        std::string rest = url.substr(url.find("://") + 3);
        std::string query;
        if (const std::size_t q = rest.find('?'); q != std::string::npos) {
            query = rest.substr(q + 1);
            rest.erase(q);
        }
        std::string name;
        if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
            name = rest.substr(slash + 1);
            rest.erase(slash);
        }
        std::string user, password;
        if (const std::size_t at = rest.rfind('@'); at != std::string::npos) {
            user = rest.substr(0, at);
            rest.erase(0, at + 1);
            if (const std::size_t colon = user.find(':'); colon != std::string::npos) {
                password = user.substr(colon + 1);
                user.erase(colon);
            }
        }
        std::string host = rest, port;
        if (const std::size_t colon = rest.rfind(':'); colon != std::string::npos && rest.back() != ']') {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
        }
        if (host.size() > 2 && host.front() == '[')
            host = host.substr(1, host.size() - 2);
        std::string info;
        const auto add = [&info](const std::string &key, const std::string &value) {
            if (value.empty())
                return;
            std::string quoted;
            for (const char c : Decoded(value)) {
                if (c == '\\' || c == '\'')
                    quoted += '\\';
                quoted += c;
            }
            info += (info.empty() ? "" : " ") + key + "='" + quoted + "'";
        };
        add("host", host);
        add("port", port);
        add("user", user);
        add("password", password);
        add("dbname", name);
        std::size_t at = 0;
        while (at < query.size()) {
            const std::size_t end = std::min(query.find('&', at), query.size());
            const std::string pair = query.substr(at, end - at);
            if (const std::size_t eq = pair.find('='); eq != std::string::npos)
                add(pair.substr(0, eq), pair.substr(eq + 1));
            at = end + 1;
        }
        return info;
    }

    static std::string Decoded(const std::string &text)
    {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    std::string conninfo_;
};

bool StartsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::unique_ptr<StoreBackend> StoreBackend::ForUrl(const std::string &url)
{
    if (StartsWith(url, "sqlite:///"))
        return std::make_unique<SqliteBackend>(url.substr(9));
    if (StartsWith(url, "sqlite:"))
        return std::make_unique<SqliteBackend>(url.substr(7));
    if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://"))
        return std::make_unique<PostgresBackend>(url);
    throw std::invalid_argument("unknown database address (use sqlite:PATH or postgresql://...): " + url);
}

} // namespace vexil::club
