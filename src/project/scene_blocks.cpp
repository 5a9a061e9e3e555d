#include "project/scene_blocks.h"

#include "project/line_layer.h"
#include "project/project_file.h"

#include <string>

namespace {

// Passes over lines up to the end key, stepping over typed blocks.
void PassOverBlock(const char* endKey) {
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == endKey || line == ">EOF" || FileEndReached) return;
        if (TypedBlockElementSize(line) > 0) SkipTypedBlock(line);
    }
}

}  // namespace

void WriteSettingsBlock(int) {
    const std::string rule(41, '=');
    for (const std::string& line : {std::string(), rule, std::string(), std::string(">SETTING"),
                                    std::string(">END_SETTING"), std::string(), rule, std::string()})
        WriteFileLine(line);
}

void WriteParticleSystemBlock(int) {}
void WriteAnimationData(int) {}

void ReadSettingsBlock() { PassOverBlock(">END_SETTING"); }
void ReadParticleSystemBlock() { PassOverBlock(">END_OBJECT_PARTICLESYSTEM"); }
void ReadAnimationData(int) { PassOverBlock(">END_ANIMATION_DATA"); }
