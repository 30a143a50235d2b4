// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <curl/curl.h>

namespace vexil {

// libcurl, reached through this table rather than linked to the program: the library and the
// TLS, compression and directory libraries it stands on take a good part of the time the
// program needs to show its intro, so they are loaded by the first request, which comes once
// the intro is on the screen.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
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

// The table, loaded and initialised on the first call (from any thread; a second caller waits
// for the first); null when the library or one of its functions is not on this machine, and
// then every request fails as a transfer that could not start.
const CurlLibrary *Curl();

inline constexpr const char *CurlLibraryFile = "libcurl.so.4";

// A PEM file of certificate authorities the club's https and FTP over TLS are checked against
// (a club, or a test, with a certificate of its own making). Certificates are always checked;
// without the setting against the system's authorities.
inline constexpr char TrustedCertificatesVariable[] = "VEXIL_CA_FILE";

// Points a fresh handle at the file of VEXIL_CA_FILE when that is set.
void TrustConfiguredCertificates(const CurlLibrary &curl, CURL *easy);

} // namespace vexil
