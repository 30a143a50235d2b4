// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ClubRules.h"
#include "server/ClubStore.h"

#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace vexil::club {

class ClubHttpServer;

struct ServerOptions {
    std::string Host = "127.0.0.1";
    int Port = 8048;
    QString DataDir;
    std::string PublicUrl;  // how players reach the club; from the listen address when empty
    std::string IntakeKey;  // the photo intake's shared secret with the FTP side; empty: no intake
    // PEM files of the club's certificate (with its chain) and private key: with both the web
    // side speaks https only; without them plain http (a TLS-terminating proxy in front of it).
    std::string TlsCert;
    std::string TlsKey;
    RulesOptions Rules;
    // Request threads at most: those worked on at once, and those waiting for a password check.
    // A burst of sign-ins beyond it would wait in the one line with every other request, so it
    // is set well above any burst a club sees (a waiting thread costs little).
    int Threads = 1024;
    // Requests worked on at once; the rest wait their turn (0: four a core, at least 8).
    int RequestsAtOnce = 0;
    // Proxies in front of the club (numeric addresses): a request from one of them comes from
    // the address it names last in X-Forwarded-For.
    std::vector<std::string> TrustedProxies;
    // The photo upload this club runs beside it (its port; 0: none), and whether it wants TLS.
    int PhotoUploadPort = 0;
    bool PhotoUploadTls = false;
    // The browser edition's built files, served at /play/; empty or missing: /play/ answers 404.
    QString PlayDir;
};

// The club's web side: the three scripts, the information page, photos, the offers' pictures
// and pages, and the downloads under /files/.
class ClubServer {
public:
    ClubServer(ClubStore &store, ServerOptions options);
    ~ClubServer();

    // False when the certificate or key cannot be used (then nothing is served).
    bool TlsReady() const;
    bool UsesTls() const { return !options_.TlsCert.empty(); }
    // False when the address cannot be taken.
    bool Bind();
    int Port() const { return port_; }
    std::string PublicUrl() const;
    // The club's own address on this machine, for the FTP side: http or https as it is served.
    std::string LoopbackUrl() const;
    void Run(); // returns after Stop()
    void Stop();
    // Whether the database answers now (the health check's answer; a change is logged).
    bool CheckHealth();

    // Folders under the data folder.
    QString PhotoDir() const;
    QString UploadDir() const;

private:
    void Route();

    ClubStore &store_;
    ServerOptions options_;
    ClubRules rules_;
    std::unique_ptr<ClubHttpServer> http_;
    int port_ = 0;
    int listenSocket_ = -1;
    std::atomic<bool> healthy_{true}; // the health check's last answer
};

long long NowMs();

// The address a request comes from: the connection's own, or, when that is a trusted proxy's,
// the address the proxies name for it (the values of the request's X-Forwarded-For headers, in
// order).
std::string ClientAddress(const std::string &peer, const std::vector<std::string> &forwardedFor,
                          const std::vector<std::string> &trustedProxies);
// The same, of a request as it came.
std::string RequestAddress(const httplib::Request &req, const std::vector<std::string> &trustedProxies);

} // namespace vexil::club
