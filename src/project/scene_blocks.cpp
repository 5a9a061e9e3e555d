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

void WriteSelectionBlock() {}

void ReadSelectionBlock() { PassOverBlock(">EOF"); }  // the last block of a snapshot

// Until the merge dialog exists the options keep the values they hold.
void RunMergeDialog() {}
