// A libFuzzer target for the reader of the animation editor's undo steps: any bytes are restored
// as a step into a small keyed scene. A step that is read leaves every track within the key
// tables with its frames rising within 0..9999 and the tree rows a reordering of the objects; one
// that is refused leaves the scene's keys and rows as they were.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/editor/anim_undo.h"
#include "key_files_fuzz_scene.h"
#include "project/line_layer.h"
#include "ui/messages.h"

namespace {

std::uint64_t KeySignature() {
    std::uint64_t h = static_cast<std::uint64_t>(KeyCapacity);
    for (int o = 1; o <= ObjectCount; ++o) {
        h = h * 31 + static_cast<std::uint64_t>(TreeObjectAt[o]);
        for (int t = 0; t < 7; ++t) {
            h = h * 131 + static_cast<std::uint64_t>(TrackKeyCount(o - 1, t));
            for (int k = 0; k <= TrackKeyCount(o - 1, t); ++k)
                h = h * 7 + static_cast<std::uint64_t>(KeyFrame(k, o - 1, t));
        }
    }
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_keys::ResetScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_keys::ResetScene();
    if (!WriteFuzzInput(".anu", data, size)) return 0;
    CurrentFrame = AnimRangeAnchorFrame = 1;
    const std::uint64_t before = KeySignature();
    QueuedMessageCount = 0;
    CurrentFilePath = FuzzInputPath(".anu");
    AnimUndoFlags = AnimUndoWriting;
    ReadAnimUndoFile();
    const bool failed = (AnimUndoFlags & AnimUndoFailed) != 0;
    AnimUndoFlags = 0;
    fuzz_keys::CheckKeys();
    if (failed && KeySignature() != before) __builtin_trap();
    std::vector<int> seen(static_cast<std::size_t>(ObjectCount) + 1, 0);
    for (int p = 1; p <= ObjectCount; ++p) {
        const int o = TreeObjectAt[p];
        if (o < 1 || o > ObjectCount || seen[static_cast<std::size_t>(o)]++) __builtin_trap();
    }
    return 0;
}
