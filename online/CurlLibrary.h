// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <curl/curl.h>

namespace vexil {

// libcurl, reached through this table rather than linked to the program: the library and the
// TLS, compression and directory libraries it stands on take a good part of the time the
// program needs to show its intro, and some 4 MB of memory, so they are loaded by the first
// request, which comes once the intro is on the screen, and let go when no request needs them.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_global_cleanup) global_cleanup;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL *, CURLINFO, ...);
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_perform) easy_perform; // the photo upload, one blocking transfer
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
};

// A hold on the library, from any thread: the first hold loads and sets it up, the holds after
// it share it, and when the last one goes the library is cleaned up and unloaded with what it
// brought (a later hold loads it again, in a few milliseconds). Every handle made through a
// hold is cleaned up before the hold ends. An empty hold means the library or one of its
// functions is not on this machine: then every request fails as a transfer that could not start.
class CurlHold {
public:
    CurlHold();
    ~CurlHold();
    CurlHold(const CurlHold &) = delete;
    CurlHold &operator=(const CurlHold &) = delete;

    explicit operator bool() const { return table_ != nullptr; }
    const CurlLibrary *operator->() const { return table_; }
    const CurlLibrary &operator*() const { return *table_; }

private:
    const CurlLibrary *table_ = nullptr;
};

// Whether the library is loaded now (for the tests).
bool CurlLoaded();

inline constexpr const char *CurlLibraryFile = "libcurl.so.4";

// A PEM file of certificate authorities the club's https and FTP over TLS are checked against
// (a club, or a test, with a certificate of its own making). Certificates are always checked;
// without the setting against the system's authorities.
inline constexpr char TrustedCertificatesVariable[] = "VEXIL_CA_FILE";

// Points a fresh handle at the file of VEXIL_CA_FILE when that is set.
void TrustConfiguredCertificates(const CurlLibrary &curl, CURL *easy);

} // namespace vexil
