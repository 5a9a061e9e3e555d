// The help: HTML pages in the "help" folder beside the program, one page per context number
// ("250.html") and the start page "index.html", shown by the desktop's viewer.
#include "desk/help.h"

#include <string>

#include "desk/command_ids.h"
#include "model/program_paths.h"
#include "platform/sys/desktop.h"
#include "platform/sys/paths.h"
#include "ui/messages.h"

namespace {

constexpr int kSecondHelpTopic = 250;

std::string HelpFolder() { return ProgramFolderPath + "help\\"; }

std::string StartPage() { return HelpFolder() + "index.html"; }

// The page of a context number; the start page when the topic has none.
std::string TopicPage(int topic) {
    const std::string page = HelpFolder() + std::to_string(topic) + ".html";
    return plat::IsRegularFile(page) ? page : StartPage();
}

// How long F1 waits for the desktop's opener to say it found no viewer (xdg-open without a
// browser gives up within a fraction of a second).
constexpr int kViewerVerdictMs = 1500;

void Show(const std::string& page) {
    LastHelpPage = page;
    const plat::OpenResult r = plat::OpenWithDesktop(page, kViewerVerdictMs);
    if (r == plat::OpenResult::OpenerMissing || r == plat::OpenResult::ViewerFailed)
        ShowHelpViewerMissingMessage(plat::ResolvePath(page));
}

}  // namespace

void ShowHelpTopic(int kind, int topic) {
    if (kind == 1)
        Show(TopicPage(topic));
    else if (kind == CommandHelp)
        Show(StartPage());
    else if (kind == CommandHelpTopic)
        Show(TopicPage(kSecondHelpTopic));
    // Kind 0 would close the help windows; the desktop's viewer is not ours to close.
}
