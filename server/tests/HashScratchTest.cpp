// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The hashing threads' kept memory: a hash and its check come out as with fresh memory, the
// memory is wiped when argon2 hands it back, and nothing else the thread maps is touched.
#include "server/HashScratch.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

namespace HashScratch = vexil::club::HashScratch;

namespace {

std::string Hash(const char *password)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password, std::strlen(password), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return hash;
}

bool Verifies(const std::string &hash, const char *password)
{
    return crypto_pwhash_str_verify(hash.c_str(), password, std::strlen(password)) == 0;
}

// Runs `body` on a thread of its own, which serves when asked to, and lets its region go after.
template <typename Body> void OnThread(bool serving, Body body)
{
    std::thread([&] {
        if (serving)
            HashScratch::ServeThisThread();
        body();
        HashScratch::Release();
    }).join();
}

} // namespace

TEST(HashScratch, HashesAndChecksOnKeptMemoryAreThoseOfFreshMemoryAndLeaveItWiped)
{
    if (!HashScratch::Available())
        GTEST_SKIP() << "a sanitizer's build keeps no hashing memory";
    ASSERT_GE(sodium_init(), 0);
    std::string fresh;
    OnThread(false, [&] {
        fresh = Hash("pw12");
        EXPECT_EQ(HashScratch::Lends(), 0);
        EXPECT_TRUE(HashScratch::Kept().empty());
    });
    ASSERT_FALSE(fresh.empty());
    OnThread(true, [&] {
        const std::string kept = Hash("pw12");
        ASSERT_FALSE(kept.empty());
        const std::span<const unsigned char> region = HashScratch::Kept();
        ASSERT_GE(region.size(), std::size_t(crypto_pwhash_MEMLIMIT_INTERACTIVE));
        EXPECT_TRUE(std::all_of(region.begin(), region.end(), [](unsigned char b) { return b == 0; }));
        // Each way checks the other's hash, and a wrong password fails on kept memory too.
        EXPECT_TRUE(Verifies(fresh, "pw12"));
        EXPECT_TRUE(Verifies(kept, "pw12"));
        EXPECT_FALSE(Verifies(kept, "pw13"));
        EXPECT_EQ(HashScratch::Lends(), 4);
        EXPECT_EQ(HashScratch::Kept().data(), region.data()); // one region served them all
        EXPECT_TRUE(std::all_of(region.begin(), region.end(), [](unsigned char b) { return b == 0; }));
        HashScratch::Release();
        EXPECT_TRUE(HashScratch::Kept().empty());
    });
}

TEST(HashScratch, OtherMappingsOfAServingThreadAreTheSystemsOwn)
{
    if (!HashScratch::Available())
        GTEST_SKIP() << "a sanitizer's build keeps no hashing memory";
    OnThread(true, [] {
        constexpr std::size_t large = std::size_t(16) << 20;
        const auto map = [](std::size_t size, int protection, int flags) {
            return mmap(nullptr, size, protection, flags, -1, 0);
        };
        // Small, read-only or shared mappings are left alone, and so is one made while the
        // region is out.
        void *small = map(std::size_t(1) << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS);
        void *readOnly = map(large, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS);
        void *shared = map(large, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS);
        EXPECT_EQ(HashScratch::Lends(), 0);
        void *served = map(large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE);
        void *beside = map(large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS);
        EXPECT_EQ(HashScratch::Lends(), 1);
        EXPECT_EQ(served, HashScratch::Kept().data());
        for (void *p : {small, readOnly, shared, served, beside})
            ASSERT_NE(p, MAP_FAILED);
        for (void *p : {small, readOnly, shared, beside})
            EXPECT_NE(p, served);
        std::memset(served, 0x5a, large);
        std::memset(beside, 0x33, large);
        EXPECT_EQ(munmap(served, large), 0);
        // Handed back: wiped, still the thread's, and served again.
        EXPECT_EQ(static_cast<unsigned char *>(served)[large - 1], 0);
        EXPECT_EQ(map(large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS), served);
        EXPECT_EQ(munmap(served, large), 0);
        EXPECT_EQ(munmap(small, std::size_t(1) << 20), 0);
        EXPECT_EQ(munmap(readOnly, large), 0);
        EXPECT_EQ(munmap(shared, large), 0);
        EXPECT_EQ(munmap(beside, large), 0);
    });
}
