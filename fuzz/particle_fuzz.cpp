// A libFuzzer target for the particle-system file reader: any bytes are read as a particle-system
// file into a scene that already holds some systems. Whatever the reader takes, the system count
// stays within the slots and every system it appended lies within the editor's ranges.
#include "fuzz_program.h"
#include <cstddef>
#include <cstdint>

#include "animation/animation_defaults.h"
#include "animation/animation_settings.h"
#include "animation/particle_tables.h"
#include "animation/particles/particle_limits.h"
#include "animation/particles/particle_system_file.h"
#include "fuzz_input.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr int kSystemsBefore = 96;  // a file of several blocks meets the slot limit

void Prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    StartFuzzProgram();
    LanguageFilePath = ":gb";
    BuildLanguageIndex();
    DimSceneTables();
    DimObjectColumns();
    WorldLimit = 8388608;
    AnimFrameCount = 100;
    SetAnimationEditorDefaults();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Prepare();
    if (!WriteFuzzInput(".ptl", data, size)) return 0;
    ParticleSystemCount = kSystemsBefore;
    QueuedMessageCount = 0;
    const bool read = ReadParticleSystemFile(FuzzInputPath(".ptl"));
    if (ParticleSystemCount < kSystemsBefore || ParticleSystemCount > ParticleSystemCapacity) __builtin_trap();
    if (!read && ParticleSystemCount != kSystemsBefore) __builtin_trap();
    for (int s = kSystemsBefore + 1; s <= ParticleSystemCount; ++s) {
        if (ClampParticleSystem(s)) __builtin_trap();  // some value lay outside its range
        if (ParticleRefObject[static_cast<std::size_t>(s)] != 0) __builtin_trap();
    }
    return 0;
}
