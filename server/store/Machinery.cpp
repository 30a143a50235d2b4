// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The connection pool's request scopes, the batched writer, the store itself, backups.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

bool ClubStore::TakeConnectionLost()
{
    const bool lost = connectionLost;
    connectionLost = false;
    return lost;
}

ClubStore::RequestScope::RequestScope(ClubStore &store) : store_(store), outer_(currentScope)
{
    currentScope = this;
}

ClubStore::RequestScope::~RequestScope()
{
    if (position_)
        store_.pool_->GiveBack(*position_);
    currentScope = outer_;
}

void ClubStore::RequestScope::Pause()
{
    for (RequestScope *scope = currentScope; scope; scope = scope->outer_) {
        if (scope->position_ && !scope->inUse_) {
            scope->store_.pool_->GiveBack(*scope->position_);
            scope->position_.reset();
        }
    }
}

void ClubStore::FinishBatchedWrite(std::unique_lock<std::mutex> &lock)
{
    constexpr int MaxBatch = 256;
    // Under a steady stream of writes someone is always queued behind: the batch is then
    // committed once it is this old, or its first writers would wait for the stream to pause.
    constexpr auto MaxBatchAge = std::chrono::milliseconds(4);
    const long long batch = batchId_;
    if (writersWaiting_ > 0 && batchSize_ < MaxBatch && std::chrono::steady_clock::now() - batchOpened_ < MaxBatchAge) {
        // A writer queued behind us joins this batch; the last one of the burst commits it.
        batchDone_.wait(lock, [&] { return committedBatch_ >= batch; });
    } else {
        bool failed = false;
        try {
            *writer_ << "COMMIT";
        } catch (...) {
            failed = true;
            try {
                *writer_ << "ROLLBACK";
            } catch (...) {
            }
        }
        batchOpen_ = false;
        committedBatch_ = batch;
        ++batchId_;
        if (failed)
            failedBatches_.insert(batch);
        while (!failedBatches_.empty() && *failedBatches_.begin() < batch - 1000)
            failedBatches_.erase(failedBatches_.begin());
        batchDone_.notify_all();
    }
    const bool failed = failedBatches_.count(batch) > 0;
    lock.unlock();
    if (failed)
        throw std::runtime_error("the database did not take a write");
}

ClubStore::ClubStore(const std::string &databaseUrl)
    : backend_(StoreBackend::ForUrl(databaseUrl))
{
    pool_ = std::make_unique<SessionPool>(backend_->PoolSize());
    for (std::size_t i = 0; i < pool_->Size(); ++i)
        backend_->Open(pool_->At(i));
    ClubMetrics::Get().PoolConnections.Set(std::int64_t(pool_->Size()));
    ClubMetrics::Get().SetDatabaseEngine(backend_->Name());
    if (backend_->SingleWriter()) {
        writer_ = std::make_unique<soci::session>();
        backend_->Open(*writer_);
        writerPrepared_ = std::make_unique<PreparedSet>();
    }
    Migrate();
}

ClubStore::~ClubStore() = default;

std::string ClubStore::EngineName() const
{
    return backend_->Name();
}

void ClubStore::Backup(const std::string &path)
{
    Lease lease(*this);
    backend_->Backup(lease.Sql(), path);
}

void ClubStore::Restore(const std::string &path)
{
    {
        Lease lease(*this);
        backend_->Restore(lease.Sql(), path, SchemaVersion);
    }
    Migrate();
}

} // namespace vexil::club
