// The open and save file dialogs and the folder chooser.
#include "platform/ui/dialogs_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/gfx/dc.h"
#include "platform/sys/paths.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_form.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"

namespace plat {
using namespace ctl;

// Runs the open and save file dialogs and a folder chooser, and converts paths between the
// program's backslash form and the native slash form. Inside the dialogs paths use "/";
// ToProgramPath converts the result on the way out. Choosing a folder refills the folder tree, and
// in the file dialogs the file list too, while typed names pass through an accept step that may
// change folder, complain or finish. The result is stored before the form is told to finish, since
// Run reads it afterwards.
std::string ToProgramPath(const std::string& nativePath) {
    std::string s = nativePath;
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string ToNativePath(const std::string& programPath) {
    if (programPath.empty()) return {};
    return ResolvePath(programPath);
}

namespace {

std::string Slashed(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives "". The root is its own
// parent, so a loop that climbs has to stop at "/" itself.
std::string Parent(const std::string& path) {
    auto p = path.find_last_of('/');
    if (p == std::string::npos) return {};
    return p == 0 ? "/" : path.substr(0, p);
}

// A path that ends in "/" gives "", which Accept has to rule out before it adds an extension.
std::string BaseName(const std::string& path) {
    auto p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The test for a trailing "/" keeps the root from producing "//name"; an empty folder leaves the
// name as it is.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A native absolute folder without a trailing "/" (the root stays "/").
std::string Normal(std::string path) {
    std::error_code ec;
    // Resolves links, "." and ".." as far as the path exists, so that one folder has one spelling
    // and paths can be compared as strings. If that fails, the path is used as given.
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    std::string s = ec ? path : p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s.empty() ? "/" : s;
}

// Tries the wanted folder, then the working folder, then "/", so the dialog has a starting point
// even when the wanted one is missing.
std::string StartFolder(const std::string& wanted) {
    if (!wanted.empty()) {
        std::string n = ResolvePath(Slashed(wanted));
        if (!n.empty() && n[0] != '/') {
            std::error_code ec;
            // A relative path is anchored to the working folder, because climbing with Parent
            // needs a path that leads up to "/".
            n = (std::filesystem::current_path(ec) / n).string();
        }
        if (IsFolder(n)) return Normal(n);
    }
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec || cwd.empty() ? "/" : Normal(cwd);
}

std::vector<std::string> SplitPatterns(const std::string& patterns) {
    std::vector<std::string> out;
    std::string cur;
    // The added ";" flushes the last pattern without a second copy of the code after the loop.
    // "*.txt; *.*" yields "*.txt" and "*".
    for (char c : patterns + ";") {
        if (c == ';') {
            while (!cur.empty() && cur.front() == ' ') cur.erase(cur.begin());
            while (!cur.empty() && cur.back() == ' ') cur.pop_back();
            // "*.*" is meant as every file, so it becomes "*", which also takes names without a
            // dot. Empty pieces, as in "a;;b", are dropped.
            if (!cur.empty()) out.push_back(cur == "*.*" ? "*" : cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Keeps the result non-empty: a blank filter lists everything instead of nothing.
    if (out.empty()) out.push_back("*");
    return out;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The folder tree: the current folder's ancestors from the root, then its subfolders.
class FolderTree {
public:
    explicit FolderTree(WindowId list) : list_(list) {}
    void Fill(const std::string& folder) {
        ListClear(list_);
        paths_.clear();
        std::vector<std::string> chain;
        // Climbs from the folder to the root. The special case for "/" ends the loop, since
        // Parent("/") is "/" again. "/home/work" gives three rows, indented by 0, 2 and 4 blanks.
        for (std::string f = folder; !f.empty(); f = f == "/" ? std::string() : Parent(f)) chain.push_back(f);
        std::reverse(chain.begin(), chain.end());
        int depth = 0;
        for (const std::string& f : chain) {
            Add(std::string(depth * 2, ' ') + (f == "/" ? std::string("/") : BaseName(f)), f);
            ++depth;
        }
        // Taken before the subfolders are added, so it is the row of the folder itself, which is
        // selected at the end.
        int current = static_cast<int>(paths_.size()) - 1;
        // Subfolders share one indent, one level below the current folder; names that begin with a
        // dot are left out.
        for (const FolderEntry& e : ListFolder(folder, "*", ListKind::Folders))
            if (!e.name.empty() && e.name[0] != '.') Add(std::string(depth * 2, ' ') + e.name, Join(folder, e.name));
        SetListIndex(list_, current);
    }
    // Gives "" for an index outside the list, which the click handlers ignore. It returns a copy,
    // so the path survives when the handler refills the tree and paths_ is cleared.
    std::string PathAt(int i) const { return i >= 0 && i < static_cast<int>(paths_.size()) ? paths_[i] : std::string(); }

private:
    // The one place where rows are added, which keeps paths_ in step with the list: row i belongs
    // to paths_[i].
    void Add(const std::string& text, const std::string& path) {
        ListAddItem(list_, text);
        paths_.push_back(path);
    }
    WindowId list_;
    std::vector<std::string> paths_;
};

constexpr int kW = 520, kH = 346;

class FileDialog {
public:
    FileDialog(const FileDialogSpec& spec, bool save)
        : spec_(spec), save_(save), form_(spec.owner, spec.title.empty() ? (save ? "Save As" : "Open") : spec.title, kW, kH) {
        filters_ = spec.filters;
        if (filters_.empty()) filters_.push_back(FileFilter{"All files (*.*)", "*.*"});
        // The filter list has at least one entry by now, so the clamp range is valid and filter_
        // can index filters_ without a further check.
        filter_ = std::clamp(spec.filterIndex, 0, static_cast<int>(filters_.size()) - 1);
        // A start name with a folder part is split: "docs\a.txt" gives the folder "docs" and the
        // name "a.txt", and that folder is tried before the initial one.
        std::string start = Slashed(spec.fileName), name = start;
        std::string folder = spec.initialFolder;
        if (start.find('/') != std::string::npos) {
            folder = Parent(start);
            name = BaseName(start);
            if (start[0] == '/' && folder.empty()) folder = "/";
        }
        // The start file's folder when it exists, else the initial folder, else the working one.
        bool usable = !folder.empty() && IsFolder(ResolvePath(folder));
        folder_ = StartFolder(usable ? folder : spec.initialFolder);
        Build(name);
    }

    FileDialogResult Run() {
        FileDialogResult r;
        r.ok = form_.Run(name_);
        // The filter index is returned after Cancel as well; the path and the read-only state are
        // filled in just for OK.
        r.filterIndex = filter_;
        if (!r.ok) return r;
        r.path = result_;
        // readOnly_ stays 0 when the flags hide the check box, and the result is then false.
        r.readOnly = readOnly_ && DialogForm::Checked(readOnly_);
        return r;
    }

private:
    void Build(const std::string& name) {
        form_.AddLabel(Rect{10, 8, 70, 26}, "Look in:", DtVCenter);
        // Painted from folder_ each time, so Navigate has to invalidate the window for a new
        // folder to show.
        form_.onPaint = [this](Dc& dc) {
            Rect r{72, 8, kW - 10, 26};
            Text(dc, folder_, r, DtLeft | DtVCenter | DtNoPrefix | DtEndEllipsis,
                 GetSysColor(SysColor::ButtonText));
        };
        folders_ = form_.Add(CreateListBox(form_.Spec(Rect{10, 30, 200, 250}, "Folders")), "Folders");
        files_ = form_.Add(CreateListBox(form_.Spec(Rect{210, 30, kW - 10, 250}, "Files")), "Files");
        form_.AddLabel(Rect{10, 260, 98, 282}, "File name:", DtVCenter);
        name_ = form_.Add(CreateEditBox(form_.Spec(Rect{100, 260, 410, 282}, "FileName", name)), "FileName");
        form_.AddLabel(Rect{10, 290, 98, 312}, "Files of type:", DtVCenter);
        type_ = form_.Add(CreateComboBox(form_.Spec(Rect{100, 290, 410, 312}, "FileType"), 8), "FileType");
        for (auto& f : filters_) ListAddItem(type_, f.description);
        SetListIndex(type_, filter_);
        if (!(spec_.flags & kFileHideReadOnly))
            readOnly_ = form_.AddCheckBox(Rect{100, 318, 300, 338}, "ReadOnly", "Open as read-only",
                                          spec_.flags & kFileReadOnlyChecked);
        form_.AddButton(Rect{420, 260, kW - 10, 283}, "OK", save_ ? "Save" : "Open", true, [this] { Accept(); });
        form_.AddButton(Rect{420, 290, kW - 10, 313}, "Cancel", "Cancel", false, [this] { form_.Finish(false); });
        form_.onDefault = [this] { Accept(); };
        // Backspace must keep deleting characters in the name box, so it is taken from the two
        // lists alone, and not at the root, which has nothing above it.
        form_.onKey = [this](Event& e) {
            // Backspace in the lists goes up one folder.
            if (e.key != vk::Back || (e.window != folders_ && e.window != files_) || folder_ == "/") return false;
            Navigate(Parent(folder_));
            return true;
        };
        // Has to exist before Navigate runs at the end of Build, as that fills the tree at once.
        tree_ = std::make_unique<FolderTree>(folders_);
        Bind(folders_, EventKind::Click, [this](Event& e) {
            std::string p = tree_->PathAt(e.value);
            // A click on the current folder's own row is ignored, so the lists are not reloaded
            // for nothing.
            if (!p.empty() && p != folder_) Navigate(p);
        });
        Bind(files_, EventKind::Click, [this](Event& e) { SetEditText(name_, ListItem(files_, e.value)); });
        Bind(files_, EventKind::DblClick, [this](Event&) {
            if (GetListIndex(files_) >= 0) {
                SetEditText(name_, GetListText(files_));
                Accept();
            }
        });
        Bind(type_, EventKind::Click, [this](Event& e) {
            if (save_) FollowFileType(e.value);
            filter_ = e.value;
            // A chosen type replaces a wildcard typed earlier, which would otherwise go on
            // overriding the filter in FillFiles.
            pattern_.clear();
            FillFiles();
        });
        Navigate(folder_);
        // The proposed name is selected, so that typing replaces it.
        SetEditSelection(name_, 0, static_cast<int>(name.size()));
    }

    // The common way into a folder. folder_ is normalised first because the click handler compares
    // it with the tree's paths. A typed wildcard in pattern_ stays in force across folders.
    void Navigate(const std::string& folder) {
        folder_ = Normal(folder);
        tree_->Fill(folder_);
        FillFiles();
        InvalidateRect(form_.Window(), nullptr, true);
    }

    void FillFiles() {
        ListClear(files_);
        std::vector<std::string> patterns = SplitPatterns(pattern_.empty() ? filters_[filter_].pattern : pattern_);
        // Fetches every file and matches here, as a filter may hold several patterns. The break
        // lists a name once even if two match: "a.txt" under "*.txt;*.t*" appears a single time.
        for (const FolderEntry& e : ListFolder(folder_, "*", ListKind::Files)) {
            if (e.name.empty() || e.name[0] == '.') continue;
            for (const std::string& p : patterns)
                if (MatchesPattern(e.name, p)) {
                    ListAddItem(files_, e.name);
                    break;
                }
        }
    }

    // The one extension of a filter ("qvo" of "*.qvo"); "" for a filter of several patterns or
    // of a pattern that names no single extension.
    std::string FilterExtension(int index) const {
        if (index < 0 || index >= static_cast<int>(filters_.size())) return {};
        const std::string& p = filters_[static_cast<std::size_t>(index)].pattern;
        if (p.rfind("*.", 0) != 0) return {};
        const std::string e = p.substr(2);
        // "*.txt" gives "txt"; "*.*", "*.txt;*.log" and "*.tar.gz" all give "".
        return e.empty() || HasWildcard(e) || e.find_first_of(";.") != std::string::npos ? std::string() : e;
    }

    // A save dialog's name follows the chosen file type: a name that ends in the extension of
    // one of the dialog's types takes the new type's extension.
    void FollowFileType(int index) {
        const std::string to = FilterExtension(index);
        if (to.empty()) return;
        const std::string name = GetEditText(name_);
        const std::size_t dot = name.rfind('.');
        // The dot must belong to the last part of the name: in "v1.2/report" a slash follows it,
        // so there is no extension to replace.
        if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos) return;
        const std::string from = name.substr(dot + 1);
        for (int k = 0; k < static_cast<int>(filters_.size()); ++k) {
            const std::string e = FilterExtension(k);
            // With the types "*.txt" and "*.csv", "report.txt" becomes "report.csv", while
            // "report.v2" is left alone because "v2" is none of the types.
            if (e.empty() || !SameText(e, from)) continue;
            const std::string renamed = name.substr(0, dot + 1) + to;
            SetEditText(name_, renamed);
            SetEditSelection(name_, 0, static_cast<int>(renamed.size()));
            return;
        }
    }

    static bool SameText(const std::string& a, const std::string& b) {
        // The size test comes first because std::equal would read past the end of a shorter b. The
        // casts matter because tolower is undefined for negative char values.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

    // The extension given to a name typed without one: in a save dialog the chosen type's,
    // else the dialog's own.
    std::string DefaultExtension() const {
        if (save_) {
            const std::string chosen = FilterExtension(filter_);
            if (!chosen.empty()) return chosen;
        }
        std::string e = spec_.defaultExtension;
        // Accepts both ".txt" and "txt"; Accept adds the dot itself.
        if (!e.empty() && e[0] == '.') e.erase(0, 1);
        return HasWildcard(e) ? std::string() : e;
    }

    void Complain(const std::string& text) {
        MessageBox(form_.Window(), text, GetTitle(form_.Window()), BoxButtons::Ok, BoxIcon::Warning);
        // The name box is checked again because the message box has run its own course in between.
        if (WindowExists(name_)) SetFocus(name_);
    }

    // Expects a non-empty name. An absolute one stands by itself; any other is taken relative to
    // the folder shown, not to the working folder.
    std::string PathOf(const std::string& name) const {
        std::string n = Slashed(name);
        return n[0] == '/' ? n : Join(folder_, n);
    }

    // The typed name without its leading and trailing blanks, unless a file or folder has the
    // name as it stands (a listed name may begin with a blank).
    std::string TypedPath() const {
        const std::string typed = GetEditText(name_);
        std::string trimmed = typed;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
        // Nothing but blanks counts as no name, and Accept then does nothing.
        if (trimmed.empty()) return {};
        if (trimmed != typed) {
            const std::string whole = ResolvePath(PathOf(typed));
            if (IsRegularFile(whole) || IsFolder(whole)) return PathOf(typed);
        }
        return PathOf(trimmed);
    }

    // The order of the checks matters: wildcards and folders are handled before anything treats
    // the text as a file, and the extension is added before the tests for existence, so they see
    // the final name. Each early return leaves the dialog open.
    void Accept() {
        std::string path = TypedPath();
        if (path.empty()) return;
        if (HasWildcard(BaseName(path))) {
            pattern_ = BaseName(path);
            std::string f = ResolvePath(Parent(path));
            if (IsFolder(f)) Navigate(f);
            else FillFiles();
            SetEditText(name_, pattern_);  // selected, so that the next name typed replaces it
            SetEditSelection(name_, 0, static_cast<int>(pattern_.size()));
            return;
        }
        path = ResolvePath(path);
        // Naming a folder enters it instead of closing the dialog, and the box is emptied for a
        // file name.
        if (IsFolder(path)) {
            Navigate(path);
            SetEditText(name_, "");
            return;
        }
        // The text named a folder, yet none exists there. Going on would treat it as a file with
        // an empty name and could add just the extension to it.
        if (!path.empty() && path.back() == '/') {
            Complain("The folder\n" + path + "\ndoes not exist.");
            return;
        }
        std::string ext = DefaultExtension();
        // A name with a dot anywhere keeps its form. When opening, an existing file called
        // "report" is taken as typed; otherwise, and when saving, "report" becomes "report.txt"
        // for the extension "txt".
        if (!ext.empty() && BaseName(path).find('.') == std::string::npos && (save_ || !IsRegularFile(path)))
            path = ResolvePath(path + "." + ext);
        std::string parent = Parent(path);
        if (parent.empty() || !IsFolder(parent)) {
            Complain("The folder\n" + parent + "\ndoes not exist.");
            return;
        }
        bool exists = IsRegularFile(path);
        // Without the flag a missing file is accepted, and the caller gets a path that may not
        // exist.
        if (!save_ && (spec_.flags & kFileMustExist) && !exists) {
            Complain(BaseName(path) + "\nFile not found.\nCheck the file name and try again.");
            return;
        }
        // Comes before the overwrite question, so the user is not asked about replacing a file
        // that would then be refused.
        if (save_ && exists && (spec_.flags & kFileNoReadOnlyReturn) && IsWriteProtected(path)) {
            Complain(path + "\nThis file is write-protected.\nChoose another name.");
            return;
        }
        if (save_ && exists && (spec_.flags & kFileOverwritePrompt)) {
            int answer = MessageBox(form_.Window(), path + " already exists.\nDo you want to replace it?",
                                    GetTitle(form_.Window()), BoxButtons::YesNo, BoxIcon::Warning, 1);
            // Any answer but Yes returns to the dialog, so another name can be given.
            if (answer != kIdYes) {
                if (WindowExists(name_)) SetFocus(name_);
                return;
            }
        }
        result_ = ToProgramPath(path);
        form_.Finish(true);
    }

    FileDialogSpec spec_;
    bool save_;
    DialogForm form_;
    std::vector<FileFilter> filters_;
    int filter_ = 0;
    // folder_ is normalised and in native form. pattern_ holds a typed wildcard, with "" meaning
    // the chosen filter applies. result_ is in program form.
    std::string folder_, pattern_, result_;
    WindowId folders_ = 0, files_ = 0, name_ = 0, type_ = 0, readOnly_ = 0;
    // Created in Build, not in the initialiser list, because it needs the id of the folder list.
    std::unique_ptr<FolderTree> tree_;
};

}  // namespace

FileDialogResult RunOpenFileDialog(const FileDialogSpec& spec) {
    FileDialog d(spec, false);
    return d.Run();
}

FileDialogResult RunSaveFileDialog(const FileDialogSpec& spec) {
    FileDialog d(spec, true);
    return d.Run();
}

// Returns the folder in program form with a closing backslash, or "" when cancelled. The handlers
// capture the locals by reference, which holds because the form runs to its end inside this
// function.
std::string RunFolderDialog(WindowId owner, const std::string& title, const std::string& startFolder) {
    constexpr int w = 340, h = 330;
    DialogForm form(owner, title.empty() ? "Choose a folder" : title, w, h);
    std::string folder = StartFolder(startFolder), result;
    WindowId list = form.Add(CreateListBox(form.Spec(Rect{10, 10, w - 10, 250}, "Folders")), "Folders");
    form.AddLabel(Rect{10, 260, 60, 282}, "Folder:", DtVCenter);
    WindowId edit = form.Add(CreateEditBox(form.Spec(Rect{62, 260, w - 10, 282}, "Path")), "Path");
    FolderTree tree(list);
    auto go = [&](const std::string& f) {
        folder = Normal(f);
        tree.Fill(folder);
        SetEditText(edit, folder);
    };
    auto accept = [&] {
        std::string typed = Slashed(GetEditText(edit));
        // An empty box means the folder shown; a relative name is looked up below that folder.
        std::string path = typed.empty() ? folder : ResolvePath(typed[0] == '/' ? typed : Join(folder, typed));
        if (!IsFolder(path)) {
            MessageBox(form.Window(), "The folder\n" + path + "\ndoes not exist.", GetTitle(form.Window()),
                       BoxButtons::Ok, BoxIcon::Warning);
            return;
        }
        std::string p = ToProgramPath(Normal(path));
        // The root already ends in a backslash and gets no second one: "/" gives "\", "/home/work"
        // gives "\home\work\".
        result = p.back() == '\\' ? p : p + "\\";
        form.Finish(true);
    };
    form.AddButton(Rect{w - 190, 294, w - 100, 317}, "OK", "OK", true, accept);
    form.AddButton(Rect{w - 90, 294, w - 10, 317}, "Cancel", "Cancel", false, [&] { form.Finish(false); });
    form.onDefault = accept;
    form.onKey = [&](Event& e) {
        if (e.key != vk::Back || e.window != list || folder == "/") return false;
        go(Parent(folder));
        return true;
    };
    Bind(list, EventKind::Click, [&](Event& e) {
        std::string p = tree.PathAt(e.value);
        if (!p.empty() && p != folder) go(p);
    });
    // Fills the list and the path box for the first time, before the form runs.
    go(folder);
    return form.Run(list) ? result : std::string();
}

}  // namespace plat
