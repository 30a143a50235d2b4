#include "server/FtpSidecar.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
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

bool FtpSidecar::Start(const std::string &script, const std::string &listen, const std::string &root,
                       const std::string &clubUrl, const std::string &intakeKey)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        setenv("VEXIL_CLUB_INTAKE_KEY", intakeKey.c_str(), 1);
        const char *python = Python();
        execlp(python, python, script.c_str(), "--listen", listen.c_str(), "--root", root.c_str(), "--club",
               clubUrl.c_str(), static_cast<char *>(nullptr));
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
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace vexil::club
