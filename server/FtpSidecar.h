// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <sys/types.h>

namespace vexil::club {

// The photo upload's FTP server (pyftpdlib), run as a child of the club: started after the web
// side is listening, stopped with it, and gone by itself if the club dies.
class FtpSidecar {
public:
    ~FtpSidecar();
    struct Setup {
        std::string Script;
        std::string Listen;    // HOST:PORT
        std::string Root;      // holds the upload folder "photos"
        std::string ClubUrl;   // the club on loopback, asked with IntakeKey (handed over in the
        std::string IntakeKey; // environment, never on the command line)
        std::string ClubCert;  // the club's own certificate when ClubUrl is https: the one trusted there
        std::string TlsCert;   // with TlsKey: logins and uploads only over explicit TLS
        std::string TlsKey;
    };
    bool Start(const Setup &setup);
    void Stop();
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

} // namespace vexil::club
