// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/FtpSidecar.h"

#include "server/ClubLog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace vexil::club {

namespace {

// pyftpdlib comes from the system's packages; a python3 earlier on PATH (a virtual
// environment, say) may not have it.
const char *Python()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

} // namespace

FtpSidecar::~FtpSidecar()
{
    Stop();
}

bool FtpSidecar::Start(const Setup &setup)
{
    const char *python = Python();
    std::vector<std::string> args = {python, setup.Script, "--listen", setup.Listen, "--root", setup.Root,
                                     "--club", setup.ClubUrl};
    if (!setup.ClubCert.empty())
        args.insert(args.end(), {"--club-cert", setup.ClubCert});
    if (!setup.TlsCert.empty())
        args.insert(args.end(), {"--tls-cert", setup.TlsCert, "--tls-key", setup.TlsKey});
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        // The club keeps its stop signals blocked for the thread that waits for them; the FTP
        // side must get them, or it only ends the hard way once the club's wait runs out.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setenv("VEXIL_CLUB_INTAKE_KEY", setup.IntakeKey.c_str(), 1);
        execvp(python, argv.data());
        std::perror("vexil-club: cannot start the FTP server");
        _exit(127);
    }
    pid_ = pid;
    return true;
}

void FtpSidecar::Stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    // A bounded wait, then the hard way.
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        usleep(100 * 1000);
    }
    LogEvent("ftp_side_killed", {{"why", "it did not stop when asked"}}, LogLevel::Warning);
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace vexil::club
