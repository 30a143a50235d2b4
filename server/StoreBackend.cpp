#include "server/StoreBackend.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <algorithm>
#include <cctype>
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
    // BEGIN IMMEDIATE already lets one writer at a time in.
    void Serialize(soci::session &, long long) const override {}

    std::size_t PoolSize() const override { return 8; }
    bool SingleWriter() const override { return true; }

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
    std::size_t PoolSize() const override { return 8; }
    bool SingleWriter() const override { return false; }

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
