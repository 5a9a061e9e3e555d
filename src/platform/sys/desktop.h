#pragma once
// Opening a file or a web or mail address with the desktop's default program.
#include <string>
#include <string_view>

namespace plat {

enum class OpenResult { Started, OpenerMissing, Failed };

// Starts the desktop's opener (xdg-open) with the target as its one argument, never through a
// shell, and does not wait for it. A file path is resolved as the program's paths are; an address
// with a scheme ("https:", "mailto:") is passed unchanged.
OpenResult OpenWithDesktop(std::string_view target);

// The opener program (default "xdg-open", looked up on PATH). Tests point it elsewhere.
void SetDesktopOpener(std::string program);

}  // namespace plat
