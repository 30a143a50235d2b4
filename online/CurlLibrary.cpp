// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/CurlLibrary.h"

#include "core/DynamicSymbols.h"

#include <QByteArray>

#include <mutex>

namespace vexil {

namespace {

// Loads libcurl at run time and shares one table of its functions among all holders. The first
// CurlHold opens the library, binds the functions and does the global set-up; later ones only
// raise the count, and the last one destroyed undoes it all. One mutex guards the pointer, table
// and count, so loading and unloading cannot overlap. The table may be used only while a hold
// lives, and all curl handles must be gone before the last hold ends.
struct Loaded {
    std::mutex lock;
    void *library = nullptr;
    CurlLibrary table{};
    int holds = 0;
};

Loaded &State()
{
    // Created on first use, which the language makes thread-safe, so the mutex exists before
    // anyone locks it.
    static Loaded state;
    return state;
}

bool Load(Loaded &state)
{
    // RTLD_LOCAL keeps the library's symbols out of the global scope; they are reached through the
    // table.
    void *library = dlopen(CurlLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return false;
    CurlLibrary &table = state.table;
    // Binding stops at the first missing function, and a library lacking even one is refused as a
    // whole.
    const bool complete = BindSymbol(library, table.global_init, "curl_global_init")
                       && BindSymbol(library, table.global_cleanup, "curl_global_cleanup")
                       && BindSymbol(library, table.easy_init, "curl_easy_init")
                       && BindSymbol(library, table.easy_cleanup, "curl_easy_cleanup")
                       && BindSymbol(library, table.easy_setopt, "curl_easy_setopt")
                       && BindSymbol(library, table.easy_getinfo, "curl_easy_getinfo")
                       && BindSymbol(library, table.easy_strerror, "curl_easy_strerror")
                       && BindSymbol(library, table.easy_perform, "curl_easy_perform")
                       && BindSymbol(library, table.slist_append, "curl_slist_append")
                       && BindSymbol(library, table.slist_free_all, "curl_slist_free_all")
                       && BindSymbol(library, table.multi_init, "curl_multi_init")
                       && BindSymbol(library, table.multi_cleanup, "curl_multi_cleanup")
                       && BindSymbol(library, table.multi_add_handle, "curl_multi_add_handle")
                       && BindSymbol(library, table.multi_remove_handle, "curl_multi_remove_handle")
                       && BindSymbol(library, table.multi_perform, "curl_multi_perform")
                       && BindSymbol(library, table.multi_poll, "curl_multi_poll")
                       && BindSymbol(library, table.multi_info_read, "curl_multi_info_read");
    // The global set-up is done here, once per load, before any handle exists.
    if (!complete || table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(library);
        return false;
    }
    // Set only after everything succeeded, so a failed load leaves it null and the next CurlHold
    // tries again.
    state.library = library;
    return true;
}

} // namespace

CurlHold::CurlHold()
{
    Loaded &state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    // A failed load returns before the count is raised, and the destructor releases nothing when
    // table_ is null.
    if (!state.library && !Load(state))
        return;
    ++state.holds;
    table_ = &state.table;
}

CurlHold::~CurlHold()
{
    if (!table_)
        return;
    Loaded &state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (--state.holds > 0)
        return;
    // No handle is left and no thread is inside the library: libcurl waits for its resolver's
    // threads when a handle is cleaned up.
    state.table.global_cleanup();
    dlclose(state.library);
    // Null makes the next CurlHold load the library and repeat the global set-up.
    state.library = nullptr;
}

bool CurlLoaded()
{
    Loaded &state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.library != nullptr;
}

void TrustConfiguredCertificates(const CurlLibrary &curl, CURL *easy)
{
    const QByteArray file = qgetenv(TrustedCertificatesVariable);
    // With the variable unset or empty, libcurl's own default certificates stay in force.
    if (!file.isEmpty())
        curl.easy_setopt(easy, CURLOPT_CAINFO, file.constData()); // copied by libcurl
}

} // namespace vexil
