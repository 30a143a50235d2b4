#pragma once

#include "server/ClubRules.h"
#include "server/ClubStore.h"

#include <QString>

#include <memory>
#include <string>

namespace vexil::club {

class ClubHttpServer;

struct ServerOptions {
    std::string Host = "127.0.0.1";
    int Port = 8048;
    QString DataDir;
    std::string PublicUrl;  // how players reach the club; from the listen address when empty
    std::string IntakeKey;  // the photo intake's shared secret with the FTP side; empty: no intake
    RulesOptions Rules;
    int Threads = 128;      // a kept-alive connection holds one
};

// The club's web side: the three scripts, the information page, photos, the offers' pictures
// and pages, and the downloads under /files/.
class ClubServer {
public:
    ClubServer(ClubStore &store, ServerOptions options);
    ~ClubServer();

    // False when the address cannot be taken.
    bool Bind();
    int Port() const { return port_; }
    std::string PublicUrl() const;
    void Run(); // returns after Stop()
    void Stop();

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
};

long long NowMs();

} // namespace vexil::club
