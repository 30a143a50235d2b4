// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>

namespace vexil::club::HashScratch {

// The memory of a password hash, kept by the thread that hashes.
//
// argon2id fills 64 MiB for every hash and every check, and libsodium maps that memory fresh
// each time and gives it back after. The first touch of each fresh page is what a hash mostly
// costs on a virtual machine (about 190 ms a hash there, 44 ms on memory already touched). So a
// hashing thread keeps one region: while it serves (`ServeThisThread`), libsodium's one large
// anonymous mapping on that thread is this region, and handing it back wipes it instead of
// unmapping it. Every other mapping of the process, and of this thread, is the system's own.
//
// Where the process's own mmap cannot stand in front of the C library's (a sanitizer's build),
// nothing is kept and hashes take fresh memory as before.

// From now on, this thread's large anonymous mappings come from its kept region.
void ServeThisThread();
// The kept region of this thread goes back to the system (an idle hashing thread lets it go).
void Release();
// This thread's kept region, empty if none.
std::span<const unsigned char> Kept();
// How many times this thread's region was handed out since the thread began.
long long Lends();
// Whether mappings can be served at all in this build.
bool Available();

} // namespace vexil::club::HashScratch
