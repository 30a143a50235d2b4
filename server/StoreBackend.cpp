#include "server/StoreBackend.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <stdexcept>

namespace vexil::club {

namespace {

// One file beside the club's data, in WAL mode: readers never wait for the writer, and with
// synchronous=FULL an answered write has reached the disk.
class SqliteBackend final : public StoreBackend {
public:
    explicit SqliteBackend(std::string path) : path_(std::move(path)) {}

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

    std::size_t PoolSize() const override { return 8; }
    bool SingleWriter() const override { return true; }

private:
    std::string path_;
};

// Several club processes may share one PostgreSQL database: every write is one transaction,
// and the conditional updates of the store keep balances right without table locks.
class PostgresBackend final : public StoreBackend {
public:
    explicit PostgresBackend(std::string url) : url_(std::move(url)) {}

    std::string Name() const override { return "postgresql"; }
    void Open(soci::session &sql) const override { sql.open(soci::postgresql, url_); }
    std::string IdColumn() const override { return "BIGSERIAL PRIMARY KEY"; }
    void BeginWrite(soci::session &sql) const override { sql << "BEGIN"; }
    std::size_t PoolSize() const override { return 8; }
    bool SingleWriter() const override { return false; }

private:
    std::string url_;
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
