// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/CurlLibrary.h"

#include "core/DynamicSymbols.h"

#include <QByteArray>

namespace vexil {

namespace {

const CurlLibrary *Load()
{
    void *library = dlopen(CurlLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CurlLibrary table;
    const bool complete = BindSymbol(library, table.global_init, "curl_global_init")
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
    // The global set-up is done here, once, before any handle exists.
    if (!complete || table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &table;
}

} // namespace

void TrustConfiguredCertificates(const CurlLibrary &curl, CURL *easy)
{
    const QByteArray file = qgetenv(TrustedCertificatesVariable);
    if (!file.isEmpty())
        curl.easy_setopt(easy, CURLOPT_CAINFO, file.constData()); // copied by libcurl
}

const CurlLibrary *Curl()
{
    static const CurlLibrary *const table = Load();
    return table;
}

} // namespace vexil
