// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/HashScratch.h"

#include <sodium.h>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VEXIL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXIL_SANITIZED 1
#endif

namespace vexil::club::HashScratch {
namespace {

// Smaller mappings are left to the system: argon2's is 64 MiB, nothing else on a hashing
// thread comes near.
constexpr std::size_t SmallestServed = std::size_t(8) << 20;
constexpr std::size_t LargePage = std::size_t(2) << 20;

struct Kept {
    void *Base;
    std::size_t Size;
    std::size_t LentSize;
    long long Lends;
    bool Serving;
    bool Lent;
};
// Plain data, set up with the thread: no constructor runs inside mmap.
constinit thread_local Kept kept{};

void *SystemMap(void *address, std::size_t length, int protection, int flags, int fd, off_t offset)
{
    return reinterpret_cast<void *>(syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

int SystemUnmap(void *address, std::size_t length)
{
    return int(syscall(SYS_munmap, address, length));
}

bool Servable(void *address, std::size_t length, int protection, int flags, int fd, off_t offset)
{
    return kept.Serving && !kept.Lent && address == nullptr && length >= SmallestServed && fd == -1
        && offset == 0 && protection == (PROT_READ | PROT_WRITE)
        && (flags & ~(MAP_POPULATE | MAP_NORESERVE)) == (MAP_PRIVATE | MAP_ANONYMOUS);
}

// A region of at least `length` bytes on a large-page boundary, in large pages where the system
// keeps them.
void *Grow(std::size_t length)
{
    Release();
    const std::size_t size = (length + LargePage - 1) / LargePage * LargePage;
    void *raw = SystemMap(nullptr, size + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return MAP_FAILED;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + LargePage - 1) / LargePage * LargePage;
    if (aligned > start)
        SystemUnmap(raw, aligned - start);
    if (const std::size_t tail = start + size + LargePage - (aligned + size))
        SystemUnmap(reinterpret_cast<void *>(aligned + size), tail);
    void *base = reinterpret_cast<void *>(aligned);
    madvise(base, size, MADV_HUGEPAGE);
    kept.Base = base;
    kept.Size = size;
    return base;
}

void *Lend(std::size_t length)
{
    if (kept.Size < length && Grow(length) == MAP_FAILED)
        return MAP_FAILED;
    kept.Lent = true;
    kept.LentSize = length;
    ++kept.Lends;
    return kept.Base;
}

} // namespace

void ServeThisThread()
{
    kept.Serving = true;
}

void Release()
{
    if (kept.Base && !kept.Lent) {
        SystemUnmap(kept.Base, kept.Size);
        kept.Base = nullptr;
        kept.Size = 0;
    }
}

std::span<const unsigned char> Kept()
{
    return {static_cast<const unsigned char *>(kept.Base), kept.Size};
}

long long Lends()
{
    return kept.Lends;
}

bool Available()
{
#if defined(VEXIL_SANITIZED)
    return false;
#else
    return true;
#endif
}

} // namespace vexil::club::HashScratch

#if !defined(VEXIL_SANITIZED)
// The process's own mmap and munmap, found by the dynamic linker before the C library's, so
// libsodium's calls come here. Anything not served goes straight to the system.
extern "C" void *mmap(void *address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    using namespace vexil::club::HashScratch;
    if (Servable(address, length, protection, flags, fd, offset))
        return Lend(length);
    return SystemMap(address, length, protection, flags, fd, offset);
}

extern "C" int munmap(void *address, std::size_t length) noexcept
{
    using namespace vexil::club::HashScratch;
    if (kept.Lent && address == kept.Base) {
        // What argon2 left there is derived from a password.
        sodium_memzero(kept.Base, kept.LentSize);
        kept.Lent = false;
        return 0;
    }
    return SystemUnmap(address, length);
}
#endif
