#include "project/scene_blocks.h"

#include "model/scene_tables.h"
#include "materials/library_settings.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "shell/tree_rows.h"

#include <string>

void WriteSettingsBlock(int) {
    const std::string rule(41, '=');
    WriteFileLine("");
    WriteFileLine(rule);
    WriteFileLine("");
    WriteFileLine(">SETTING");
    WriteFileLine(">END_SETTING");
    WriteFileLine("");
    WriteFileLine(rule);
    WriteFileLine("");
}

void WriteSceneObject(int) {}
void WriteParticleSystemBlock(int) {}
void WriteSelectionBlock() {}

void ReadObjectList() {
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == ">EOF") return;
        if (line == ">THUMBNAIL_RGB") {
            int w = 0, h = 0;
            std::vector<std::uint8_t> rgb;
            if (UndoFormActive) {
                SkipThumbnail();
            } else if (ReadThumbnail(w, h, rgb) && w == ThumbnailFileWidth && h == ThumbnailFileHeight) {
                ProjectThumbnail = std::move(rgb);
                ThumbnailLoaded = 1;
            }
        } else if (TypedBlockElementSize(line) > 0) {
            SkipTypedBlock(line);
        }
        if (FileEndReached) return;
    }
}

void RunMergeDialog() {
    MergeTakeAmbient = 0;
    MergeTakeCamera = 0;
    MergeTakeBackground = 0;
    MergeTakeParallelLights = 1;
}

void SetObjectTreePosition(int row, int depth, int key) {
    const std::int32_t k = key + (ReplaceScene ? 0 : MergeTreeKeyBase);
    TreeObjectAt[row] = static_cast<std::int16_t>(row);
    TreeRowState[row].depth = static_cast<std::int16_t>(depth);
    TreeRowState[row].key = k;
    if (k + 1 > NextTreeOrderKey) NextTreeOrderKey = k + 1;
}
