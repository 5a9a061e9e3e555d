#include "platform/sys/desktop.h"

#include "platform/sys/paths.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <mutex>

namespace plat {

namespace {
std::mutex openerMutex;
std::string opener = "xdg-open";

// "https://...", "mailto:..." : a scheme of two or more letters before ":" (one letter would be
// a drive).
bool HasScheme(std::string_view target) {
    std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = target[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

constexpr int kExecFailed = 127, kViewerFailed = 3;

// In the first child: waits up to waitMs for the opener (its child) to end. An opener that
// ends with a failure gives kViewerFailed, one that could not be started or ends well, or is
// still running when the wait is over, gives 0 (the exec error, if any, comes through the pipe).
// Only async-signal-safe calls: this runs between fork and _exit.
int OpenerVerdict(pid_t opener, int waitMs) {
    constexpr int kStepMs = 10;
    for (int waited = 0; waited < waitMs; waited += kStepMs) {
        int status = 0;
        const pid_t r = ::waitpid(opener, &status, WNOHANG);
        if (r == opener) {
            if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kExecFailed)) return 0;
            return kViewerFailed;
        }
        if (r < 0 && errno != EINTR) return 0;
        struct timespec step = {0, kStepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
    return 0;
}
}  // namespace

void SetDesktopOpener(std::string program) {
    std::lock_guard lock(openerMutex);
    opener = std::move(program);
}

OpenResult OpenWithDesktop(std::string_view target, int verdictWaitMs) {
    if (target.empty()) return OpenResult::Failed;
    std::string arg = HasScheme(target) ? std::string(target) : ResolvePath(target);
    // A relative name starting with "-" would be read as an option.
    if (!arg.empty() && arg[0] == '-') arg = "./" + arg;
    std::string program;
    {
        std::lock_guard lock(openerMutex);
        program = opener;
    }

    // The exec error comes back through a pipe that closes on a successful exec.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return OpenResult::Failed;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return OpenResult::Failed;
    }
    if (child == 0) {
        // Fork once more so the opener is not our child and leaves no zombie behind.
        pid_t grandchild = ::fork();
        if (grandchild < 0) ::_exit(1);
        if (grandchild != 0) ::_exit(OpenerVerdict(grandchild, verdictWaitMs));
        ::setsid();
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        char* argv[] = {program.data(), arg.data(), nullptr};
        ::execvp(program.c_str(), argv);
        int err = errno;
        ssize_t ignored = ::write(fds[1], &err, sizeof err);
        (void)ignored;
        ::_exit(kExecFailed);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof err))
        return (err == ENOENT || err == EACCES || err == ENOTDIR) ? OpenResult::OpenerMissing : OpenResult::Failed;
    if (!WIFEXITED(status)) return OpenResult::Failed;
    if (WEXITSTATUS(status) == kViewerFailed) return OpenResult::ViewerFailed;
    if (WEXITSTATUS(status) != 0) return OpenResult::Failed;
    return OpenResult::Started;
}

}  // namespace plat
