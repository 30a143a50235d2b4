#pragma once

#include <string>

#include <sys/types.h>

namespace vexil::club {

// The photo upload's FTP server (pyftpdlib), run as a child of the club: started after the web
// side is listening, stopped with it, and gone by itself if the club dies.
class FtpSidecar {
public:
    ~FtpSidecar();
    // `listen` is HOST:PORT; `root` holds the upload folder "photos"; the club is asked at
    // `clubUrl` with `intakeKey` (handed over in the environment, never on the command line).
    bool Start(const std::string &script, const std::string &listen, const std::string &root,
               const std::string &clubUrl, const std::string &intakeKey);
    void Stop();
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

} // namespace vexil::club
