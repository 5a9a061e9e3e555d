// A libFuzzer target for the project reader: any bytes are read the four ways the program reads
// a project, and each read must leave a scene whose tables hold together and raise no sanitizer
// report: opened (replacing the scene), merged through the merge options dialog on a headless
// screen (its boxes chosen by the input's first byte), merged the way the background library
// merges (no dialog; the file's background replaces the scene's), and restored as an undo
// snapshot (the undo form, replacing).
//
// Kept fast so that a run reaches depth: the scene is cleared once per input, for the merges,
// which start from the default scene (the second merges into what the first left), while an open
// and a restore clear the scene themselves; the dialog runs once per input; the input and the
// undo snapshots the reads record live on a memory file system where there is one (rewriting a
// file on a disk waits for the disk); and the program's pauses for settled disk figures run on
// the test clock.
#include "animation/animation_settings.h"
#include "fuzz_input.h"
#include "fuzz_program.h"
#include "generators/generator_defaults.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/sys/memory.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/merge_dialog.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "project/undo_stack.h"
#include "shell/dialog_windows.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "viewport/viewport_defaults.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace {

// The four ways a project is read.
struct ReadWay {
    bool undoForm;
    bool replace;
    bool library;  // the background library's merge
};
constexpr ReadWay kReadWays[] = {
    {false, false, false},  // Merge, with the dialog
    {false, false, true},   // the background library
    {false, true, false},   // Open
    {true, true, false},    // Undo
};

std::deque<int> gMergeClicks;  // commands of the merge dialog still to click, OK last

bool ClickMergeControl(plat::HeadlessHost& host, int command) {
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& entry = ControlRegistry[static_cast<std::size_t>(e)];
        if (entry[RegistryWindow] != Win8Handle || entry[RegistryCommand] != command) continue;
        const int s = entry[RegistrySlot];
        const plat::Point at =
            plat::ClientToScreen(Win8Handle, {(ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2});
        host.Click(at.x, at.y);
        return true;
    }
    return false;
}

// The program started as it starts (its hooks wired, its tables, gizmos and default scene made);
// the merge dialog answered by the input's clicks from the headless screen's idle turns.
void PrepareTables() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    StartFuzzProgram();
    plat::HeadlessHost& host = ProgramHeadlessHost();
    host.SetIdleHandler([&host] {
        if (!Win8Handle) return;
        const int command = gMergeClicks.empty() ? 10 : gMergeClicks.front();
        if (!gMergeClicks.empty()) gMergeClicks.pop_front();
        if (!ClickMergeControl(host, command)) ClickMergeControl(host, 10);
    });
    ParticleSystemCapacity = 99;
    ParticleSystemName.assign(100, std::string());
}

// Every tree row names an object once, and every pool range lies inside its pool.
void CheckScene() {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectPointCount[n] > 0 && (ObjectFirstPoint[n] < 1 || ObjectLastPoint[n] > PointPoolBound())) __builtin_trap();
        if (ObjectFacetCount[n] > 0 && (ObjectFirstFacet[n] < 1 || ObjectLastFacet[n] > FacetPoolBound())) __builtin_trap();
        if (TreeRowOfObject(n) < 1) __builtin_trap();
    }
}

}  // namespace

// The merge dialog draws text: the font library keeps a cache until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The screen, the tables and the fonts a dialog draws with are set up once, before any input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareTables();
    RunMergeDialog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PrepareTables();
    if (!WriteFuzzInput(".qvo", data, size)) return 0;
    UndoFormActive = false;
    ClearScene();
    CreateDefaultSceneObjects();
    for (const ReadWay& way : kReadWays) {
        UndoFormActive = way.undoForm;
        ReplaceScene = way.replace ? 1 : 0;
        MergeReplacesSingletons = way.library ? 1 : 0;
        gMergeClicks.clear();
        const int choice = size > 0 ? data[0] : 0;
        for (int bit = 0; bit < 4; ++bit)
            if (choice & (1 << bit)) gMergeClicks.push_back(std::array<int, 4>{3, 4, 5, 7}[bit]);
        CurrentFilePath = FuzzInputPath(".qvo");
        QueuedMessageCount = 0;
        LoadSceneFile();
        ClearUndoStack();  // the step a read records
        UndoFormActive = false;
        MergeReplacesSingletons = 0;
        CheckScene();
    }
    ReplaceScene = 1;
    return 0;
}
