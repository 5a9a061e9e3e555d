// The recent projects of the File menu.
#include <algorithm>
#include <string>
#include <utility>

#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/menu_bar.h"
#include "model/program_paths.h"
#include "platform/ui/menu.h"
#include "shell/main_menu.h"

std::string RecentProjectItemText(int index, const std::string& path, int maximum) {
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return "&" + std::to_string(index + 1) + " " + AbbreviatePath(shown, maximum);
}

namespace {

// One file named with either separator: a path typed on the command line or dropped comes with
// "/", the file dialogs give the program's form with "\".
bool SameProjectPath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '/' ? '\\' : a[i], y = b[i] == '/' ? '\\' : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

void AddRecentProject(const std::string& path) {
    RecentProjectUsed = 255;
    DefaultProjectPath = path;
    const int last = std::min<int>(RecentProjectMaxIndex, static_cast<int>(RecentProject.size()) - 1);
    int k = -1;
    for (int i = 0; i <= last; ++i)
        if (SameProjectPath(RecentProject[static_cast<std::size_t>(i)], path)) k = i;
    if (k >= 0) {
        for (int i = k; i >= 1; --i)
            std::swap(RecentProject[static_cast<std::size_t>(i - 1)], RecentProject[static_cast<std::size_t>(i)]);
        RecentProject[0] = path;  // the form it was opened with last
    } else if (last >= 0) {
        for (int i = last; i >= 1; --i)
            RecentProject[static_cast<std::size_t>(i)] = RecentProject[static_cast<std::size_t>(i - 1)];
        RecentProject[0] = path;
    }
    BuildRecentProjectsMenu(RecentProjectMaxIndex);
    BitmapSearchPaths[4] = path;
}

void BuildRecentProjectsMenu(int oldMaxIndex) {
    if (!FileMenu) return;
    // The recent items are the only ones past the fixed entries: removing all of them stays
    // right whatever the list held before (gaps, a changed length).
    while (plat::MenuItemCount(FileMenu) > RecentProjectMenuPosition)
        plat::DeleteMenuItemAt(FileMenu, RecentProjectMenuPosition);
    int position = RecentProjectMenuPosition;
    for (int i = 0; i <= RecentProjectMaxIndex && i < static_cast<int>(RecentProject.size()); ++i) {
        const std::string& entry = RecentProject[static_cast<std::size_t>(i)];
        if (entry.empty()) continue;
        plat::MenuItem item;
        item.command = CommandRecentProject + i;
        item.text = RecentProjectItemText(i, entry, 40);
        plat::InsertMenuItem(FileMenu, position++, item);
    }
}
