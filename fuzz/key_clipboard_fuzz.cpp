// A libFuzzer target for the key clipboard reader: any bytes are pasted as the clipboard into a
// small keyed scene, inserting or replacing by the input's length, twice in a row. Whatever the
// paste takes, every track stays within the key tables with its frames rising within 0..9999.
#include <cstddef>
#include <cstdint>

#include "animation/animation_state.h"
#include "animation/editor/key_clipboard.h"
#include "key_files_fuzz_scene.h"
#include "ui/messages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_keys::ResetScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_keys::ResetScene();
    if (!WriteFuzzInput(".clp", data, size)) return 0;
    KeyClipboardFile = FuzzInputPath(".clp");
    KeyClipboardFilled = 255;
    PasteRepeatCount = 2;
    CurrentFrame = 20;
    AnimRangeAnchorFrame = 25;
    QueuedMessageCount = 0;
    PasteKeysFromClipboard(size % 2 == 1);
    fuzz_keys::CheckKeys();
    return 0;
}
