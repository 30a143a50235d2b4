// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WebAddress.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vexil {

// How a transfer ended.
enum class HttpFailure {
    None,          // a 2xx answer arrived whole
    NoAddress,     // empty address: the club configuration is not complete
    BadAddress,    // not an http or https address
    ConnectFailed, // refused, unreachable or no answer to the connect within ConnectTimeoutMs
    TimedOut,      // connected, but the answer stopped coming for longer than the read bound
    HttpStatus,    // the server answered with a status outside 2xx
    TooLarge,      // the answer outgrew MaxAnswerBytes
    Cancelled,     // the player gave it up (Esc, a window closed) or the program is closing
    Transfer,      // anything else the transfer reported
};

struct HttpAnswer {
    HttpFailure Failure = HttpFailure::None;
    long Status = 0;          // the HTTP status, 0 when none arrived
    QByteArray Body;          // the raw bytes of the answer
    QByteArray ContentType;   // as the server declared it
    QString Error;            // a line for logs and tools; never shown to the player

    bool Ok() const { return Failure == HttpFailure::None; }
    // The body as single-byte Windows-1251 text, decoded by the charset the server declared
    // (an answer with no charset is taken to be Windows-1251 already, the club's own code page).
    QByteArray AnsiText() const;
};

// The game's HTTP client on libcurl: one handle kept for the client's life, so cookies, the user
// agent and the read timeout carry over from one request to the next, as the club's account
// script expects. One request at a time (from any thread), synchronous for its caller: on the
// windows' thread the transfer runs beside it while the windows paint and Esc gives it up
// (RunRequest in online/RequestBusy.h). Only http and https are ever spoken; an https server's
// certificate is always checked (VEXIL_CA_FILE, online/CurlLibrary.h, names a club's own).
class HttpClient {
public:
    // No request lasts longer than this, from the moment it is asked for, whatever the server
    // sends or fails to send: the connect, a silence, a byte a second.
    static constexpr int TotalBoundMs = 10000;
    // A host that does not answer the connect gives up sooner.
    static constexpr int ConnectTimeoutMs = 4000;
    // Requests made before any read timeout was set still end when the answer stalls this long.
    static constexpr int DefaultReadBoundMs = 10000;
    // No single answer of the club is anywhere near this; a bigger one is a broken server.
    static constexpr qint64 MaxAnswerBytes = 16 * 1024 * 1024;
    static constexpr char AcceptHeader[] = "text/html, */*";

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    void SetUserAgent(const QByteArray &userAgent);
    QByteArray UserAgent() const;

    // The longest silence allowed while an answer is awaited or read, in milliseconds; it stays
    // in force for every later request. 0 means none was set: DefaultReadBoundMs applies.
    void SetReadTimeout(int milliseconds);
    int ReadTimeout() const;

    // Overrides of the two bounds above, for tests and tools that cannot wait that long.
    void SetConnectTimeoutForTesting(int milliseconds);
    void SetDefaultReadBoundForTesting(int milliseconds);
    void SetTotalBoundForTesting(int milliseconds);
    // Requests leave from this local address (empty: the system's choice), as from another machine.
    void SetSourceAddressForTesting(const QByteArray &address);

    HttpAnswer Post(const QString &address, const QByteArray &body, const QByteArray &contentType);
    // A post that reaches the server at most once. libcurl sends a request again, on a new
    // connection, when the kept-alive one it chose turns out closed, and a request the server
    // carried out before its answer was lost would then be carried out twice; this one goes on a
    // connection of its own, which libcurl never resends on. For what moves ZuMs or posts a result.
    HttpAnswer PostOnce(const QString &address, const QByteArray &body, const QByteArray &contentType);
    HttpAnswer Get(const QString &address);
    // Streams the answer into the file at `path`, replacing it only when the transfer succeeded.
    // Follows up to a few redirects, http and https only; no size limit beyond the disk's. A file
    // may take longer than a request: it ends when it stalls, is given up, or at a cap of minutes.
    HttpAnswer DownloadToFile(const QString &address, const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A GET on a fresh client with default headers, released afterwards: the information page,
// photos and pictures. Such a client has no read timeout set, so DefaultReadBoundMs applies.
HttpAnswer HttpGet(const QString &address);

// The blocking download of an address into a file chosen by the player, on a fresh client.
bool DownloadUrlToFile(const QString &address, const QString &path);

} // namespace vexil
