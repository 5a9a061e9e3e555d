#pragma once
// Opening a file or a web or mail address with the desktop's default program.
#include <string>
#include <string_view>

namespace plat {

// ViewerFailed: the opener ran but gave up within the wait (xdg-open finds no program for the
// target and ends with a failure).
enum class OpenResult { Started, OpenerMissing, ViewerFailed, Failed };

// Starts the desktop's opener (xdg-open) with the target as its one argument, never through a
// shell. A file path is resolved as the program's paths are; an address with a scheme ("https:",
// "mailto:") is passed unchanged. With a verdict wait the call waits up to that many
// milliseconds for the opener to give up; an opener still running then (a viewer it started and
// waits for) counts as started. Without one it does not wait.
OpenResult OpenWithDesktop(std::string_view target, int verdictWaitMs = 0);

// The opener program (default "xdg-open", looked up on PATH). Tests point it elsewhere.
void SetDesktopOpener(std::string program);

}  // namespace plat
