#pragma once
// A scratch folder per test and a small language text whose message lines name themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "merge_dialog_driver.h"
#include "model/capacity.h"
#include "model/program_paths.h"
#include "platform/sys/clock.h"
#include "platform/sys/disk.h"
#include "platform/sys/file_write.h"
#include "platform/sys/paths.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace qvtest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The lines of several parts of a hand-written file, one after the other.
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Numbers of any type appended to a list of values to compare.
template <class... T>
void Append(std::vector<double>& v, T... values) {
    (v.push_back(static_cast<double>(values)), ...);
}

// Two saves of a scene, equal byte for byte; a failure shows where they part.
inline ::testing::AssertionResult SameSceneFile(const std::string& first, const std::string& second) {
    const auto diff = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    if (diff.first == first.end() && diff.second == second.end()) return ::testing::AssertionSuccess();
    const long at = diff.first - first.begin();
    const auto around = [at](const std::string& f) {
        return f.substr(static_cast<std::size_t>(std::max(0L, at - 60)), 120);
    };
    return ::testing::AssertionFailure() << "the files differ at byte " << at << ": " << around(first) << " / "
                                         << around(second);
}

// Where the body of the object block starting at `from` ends: at its animation block, or at
// its end key when it has none.
inline std::size_t BlockBodyEnd(const std::string& bytes, std::size_t from) {
    const std::size_t anim = bytes.find("\n\r>A_BEGIN_ANIM", from);
    return std::min(anim, bytes.find(">END_OBJECT", from));
}

// Files in the folder other than the ones named.
inline int CountFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

// The queued messages by their first language line, joined by ",": the section number for a
// message that starts from line 1 ("244.1" gives "244"), the section and line otherwise ("143.6").
inline std::string QueuedSections() {
    std::string out;
    for (int i = 1; i <= QueuedMessageCount; ++i) {
        std::smatch m;
        const std::string text = QueuedMessage[i];
        if (!std::regex_search(text, m, std::regex("(?:^|\\D)(\\d{3})\\.(\\d)"))) continue;
        out += (out.empty() ? "" : ",") + m[1].str() + (m[2].str() == "1" ? "" : "." + m[2].str());
    }
    return out;
}

class ProjectFolderTest {
public:
    ProjectFolderTest() {
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("qv_proj_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Message lines read "<section>.<line>", so a test can tell which message was queued.
        std::string text;
        for (int n : {137, 142, 143, 203, 244, 245}) {
            text += "#" + std::to_string(n) + "\n";
            const int lines = n == 142 || n == 143 ? 8 : 1;  // the file messages' further lines
            for (int k = 1; k <= lines; ++k) text += "'" + std::to_string(n) + "." + std::to_string(k) + "'\n";
        }
        text += "EOF\n";
        WriteBytes(dir_ / "texts.txt", text);
        LanguageFilePath = (dir_ / "texts.txt").string();
        BuildLanguageIndex();
        QueuedMessageCount = 0;
        WriteFailed = 0;
        UndoFormActive = false;
        // Merge options as a new run has them; a test that merges sets its own.
        MergeTakeAmbient = MergeTakeCamera = MergeTakeBackground = 0;
        MergeTakeParallelLights = 1;
        MergeReplacesSingletons = 0;
        // The undo steps that reads record keep their snapshot files in the test's folder.
        fs::create_directories(dir_ / "snapshots");
        TempFolderMode = 1;
        TempFolder = (dir_ / "snapshots").string() + "/";
        plat::SetTestClock(true);
    }
    ~ProjectFolderTest() {
        CloseFileChannel(1);
        ClearUndoStack();
        TempFolderMode = 0;
        plat::ClearFreeDiskSpaceOverride();
        plat::SetWriteFailureAfter(-1);
        plat::SetCloseFailure(false);
        plat::SetTestClock(false);
        UndoFormActive = false;
        QueuedMessageCount = 0;
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes the bytes as a project file and reads it, replacing the scene or merging into it,
    // with no message queued before.
    void LoadBytes(const std::string& name, const std::string& bytes, bool replace = true) {
        WriteBytes(Path(name), bytes);
        CurrentFilePath = Path(name);
        ReplaceScene = replace ? 1 : 0;
        QueuedMessageCount = 0;
        if (replace) {
            LoadSceneFile();
        } else {
            MergeDialogAnswer answer;
            LoadSceneFile();
        }
        ReplaceScene = 1;
    }
    const fs::path& Dir() const { return dir_; }

private:
    fs::path dir_;
};

}  // namespace qvtest
