// A libFuzzer target for the project reader: any bytes, read replacing the scene and merged
// into it, in the normal and the undo form, must leave a scene whose tables hold together and
// raise no sanitizer report.
#include "animation/animation_settings.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "platform/sys/paths.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "shell/tree_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::string& InputPath() {
    static const std::string path = plat::SystemTempFolder() + "qv_fuzz_" + std::to_string(::getpid()) + ".qvo";
    return path;
}

void PrepareTables() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    // Growth stops well below the fuzzer's memory limit; larger claims are refused as a user's
    // machine without the memory would refuse them.
    plat::SetFreeMemoryOverride(std::uint64_t{512} << 20);
    DimSceneTables();
    DimObjectColumns();
    ClearTreeRows();
    EnsureMeshCapacity(-1, -1);
    EnsureAnimationKeyCapacity(50, -1, 29, false);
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PrepareTables();
    std::FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (int form = 0; form < 2; ++form)
        for (int replace = 0; replace < 2; ++replace) {
            UndoFormActive = false;
            ClearScene();
            CreateDefaultSceneObjects();
            UndoFormActive = form == 1;
            ReplaceScene = static_cast<std::uint8_t>(replace);
            CurrentFilePath = InputPath();
            LoadSceneFile();
            UndoFormActive = false;
            CheckScene();
        }
    ReplaceScene = 1;
    return 0;
}
