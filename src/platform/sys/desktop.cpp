#include "platform/sys/desktop.h"

#include "platform/sys/paths.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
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
}  // namespace

void SetDesktopOpener(std::string program) {
    std::lock_guard lock(openerMutex);
    opener = std::move(program);
}

OpenResult OpenWithDesktop(std::string_view target) {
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
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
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
        ::_exit(127);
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return OpenResult::Failed;
    if (n == static_cast<ssize_t>(sizeof err))
        return (err == ENOENT || err == EACCES || err == ENOTDIR) ? OpenResult::OpenerMissing : OpenResult::Failed;
    return OpenResult::Started;
}

}  // namespace plat
