// Loading the pictures of a render, sharing them between objects, and freeing them.
#include "shading/render_bitmaps.h"

#include <algorithm>

#include "animation/particle_sources.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "shading/image_sequences.h"
#include "shading/picture_blocks.h"

namespace {

constexpr std::int16_t LightObjectKind = 111;

bool BackgroundPictureWanted() { return BackgroundType == 5 && !RenderFlags.empty() && RenderFlags[0] != 0; }

// Lights with a map, the wanted background and particle sources are accepted before the visibility
// test, so their pictures load even when the object itself is hidden.
bool TakesPart(int o, bool backgroundWanted) {
    if (ObjectKind[o] == LightObjectKind && LightOn[o] != 0 && (LightKind[o] == 1 || LightKind[o] == 3))
        return true;
    if (o == BackgroundObject && backgroundWanted) return true;
    if (IsParticleSourceObject(o)) return true;
    return ObjectVisible(ObjectGroup, o) == 1;
}

// A slot whose picture the layer of object o can use: the same file, and the
// same alpha picture and (during an animation render) sequence setting as the
// slot's owner. Every slot of the same file is marked for reduced copies when
// the layer asks for footprint lookups, whether it is used or not.
int MatchingSlot(int layer, int o) {
    const BitmapLayerRecord& mine = BitmapLayerTable(layer, o);
    const std::string& file = BitmapLayerFile(layer, o);
    // Slots are numbered from 1, which leaves 0 free to mean that no slot fits.
    for (int slot = 1; slot <= LoadedImageCount[layer]; ++slot) {
        if (LoadedImageFile(layer, slot) != file) continue;
        if (mine.MipLevel) LoadedImageReduce(layer, slot) = 1;
        const int owner = LoadedImageOwner(layer, slot);
        const BitmapLayerRecord& theirs = BitmapLayerTable(layer, owner);
        // The sequence setting matters only in an animation, where a sequence slot changes its
        // picture per frame and would change it for every object sharing it.
        if (AnimationRenderActive && theirs.SequenceOn != mine.SequenceOn) continue;
        if (theirs.AlphaOn != mine.AlphaOn) continue;
        if (mine.AlphaOn && BitmapLayerAlphaFile(layer, owner) != BitmapLayerAlphaFile(layer, o)) continue;
        return slot;
    }
    return 0;
}

// Reads layer BitmapLayerIndex of object o into a new slot.
void LoadIntoNewSlot(int layer, int o) {
    const BitmapLayerRecord& rec = BitmapLayerTable(layer, o);
    // The loader takes the layer from BitmapLayerIndex, not from the parameter, so the caller must
    // have set both to the same value.
    LoadBitmapLayerImage(static_cast<std::int16_t>(o));
    if (BitmapLoadError[0]) return;
    if (rec.AlphaOn) {
        // Has to follow the colour picture's load, which sets BitmapFoundFolder: the alpha picture
        // is read from that same folder.
        LoadAlphaImage(static_cast<std::int16_t>(o), BitmapFoundFolder);
        if (BitmapLoadError[0]) return;
    }
    // With all slots taken the object keeps its picture, but nobody shares it and it gets neither
    // sequence frames nor reduced copies.
    if (LoadedImageCount[layer] >= ImageSlotLast) return;
    const int slot = ++LoadedImageCount[layer];
    LoadedImageBuffer(layer, slot) = LoadedBitmapPixels(layer, o);
    LoadedImageFile(layer, slot) = BitmapLayerFile(layer, o);
    LoadedImageOwner(layer, slot) = static_cast<std::int16_t>(o);
    LoadedImageFolder(layer, slot) = BitmapFoundFolder;
    LoadedImageReduce(layer, slot) = rec.MipLevel ? 1 : 0;
    LoadedImageSequenceFirst(layer, slot) = -1;
    LoadedImageSequenceLast(layer, slot) = -1;
    if (AnimationRenderActive) FindSequenceRange(layer, slot, rec.SequenceOn != 0);
}

// Goes through the layers in use, at most 12, and stops at the first failure. A layer with a
// matching slot takes over the owner's block handle and size, so the pixels are held once; any
// other layer is read into a new slot.
void LoadObjectLayers(int o) {
    const int count = std::min<int>(SurfaceRecordTable[o].BitmapLayerCount, BitmapLayerLast + 1);
    for (int layer = 0; layer < count && !BitmapLoadError[0]; ++layer) {
        if (!BitmapLayerTable(layer, o).On) continue;
        BitmapLayerIndex = static_cast<std::int16_t>(layer);
        const int slot = MatchingSlot(layer, o);
        if (slot) {
            const int owner = LoadedImageOwner(layer, slot);
            LoadedBitmapPixels(layer, o) = LoadedBitmapPixels(layer, owner);
            LoadedBitmapWidth(layer, o) = LoadedBitmapWidth(layer, owner);
            LoadedBitmapHeight(layer, o) = LoadedBitmapHeight(layer, owner);
        } else {
            LoadIntoNewSlot(layer, o);
        }
    }
}

void LoadAutostereoPattern() {
    if (AutostereoMode != 3) return;
    // Objects start at 1, so entry 0 is free to carry the pattern through the ordinary loader.
    // Slot 1 is then filled by hand, with no sequence and no reduced copies.
    BitmapLayerFile(0, 0) = AutostereoBitmap;
    BitmapLayerIndex = 0;
    LoadBitmapLayerImage(0);
    if (BitmapLoadError[0]) return;
    LoadedImageCount[0] = 1;
    LoadedImageBuffer(0, 1) = LoadedBitmapPixels(0, 0);
    LoadedImageFile(0, 1) = AutostereoBitmap;
    LoadedImageOwner(0, 1) = 0;
    LoadedImageFolder(0, 1) = BitmapFoundFolder;
    LoadedImageReduce(0, 1) = 0;
    LoadedImageSequenceFirst(0, 1) = -1;
    LoadedImageSequenceLast(0, 1) = -1;
}

}  // namespace

// Call this before any load, as the slot loops rely on these sizes, and only when no blocks are
// held: the handles are forgotten and FreeRenderBitmaps would then return at once.
void DimRenderBitmapTables() {
    LoadedImageCount.assign(BitmapLayerLast + 1, 0);
    LoadedImageBuffer.Dim(BitmapLayerLast, ImageSlotLast);
    LoadedImageFile.Dim(BitmapLayerLast, ImageSlotLast);
    LoadedImageOwner.Dim(BitmapLayerLast, ImageSlotLast);
    LoadedImageFolder.Dim(BitmapLayerLast, ImageSlotLast);
    LoadedImageSequenceFirst.Dim(BitmapLayerLast, ImageSlotLast);
    LoadedImageSequenceLast.Dim(BitmapLayerLast, ImageSlotLast);
    LoadedImageReduce.Dim(BitmapLayerLast, ImageSlotLast);
    RenderBitmapsHeld = 0;
    BitmapPathPreset = 0;
}

void LoadRenderBitmaps() {
    BitmapLoadError[0] = 0;
    std::fill(LoadedImageCount.begin(), LoadedImageCount.end(), 0);
    const bool backgroundWanted = BackgroundPictureWanted();
    // Blocks still held from an earlier load make this one fail instead of being overwritten.
    if (RenderBitmapsHeld) {
        BitmapLoadError[0] = 255;
        return;
    }
    if (AutostereoRender & 1) {
        LoadAutostereoPattern();
        return;
    }
    // Having nothing to load counts as success, since the error byte was cleared above.
    if (QuickRenderMode || (!backgroundWanted && !ObjectTextureOn) || ObjectCount < 1) return;
    for (int o = 1; o <= ObjectCount && !BitmapLoadError[0]; ++o) {
        // With object textures off, only the background object can still pass.
        const bool considered = (o == BackgroundObject && backgroundWanted) || ObjectTextureOn;
        if (considered && TakesPart(o, backgroundWanted)) LoadObjectLayers(o);
    }
    if (BitmapLoadError[0]) return;
    // Left until all objects are through, because a later object can still mark a slot that an
    // earlier one loaded.
    for (int layer = 0; layer <= BitmapLayerLast; ++layer)
        for (int slot = 1; slot <= LoadedImageCount[layer]; ++slot)
            if (LoadedImageReduce(layer, slot) == 1)
                BuildReducedCopies(static_cast<std::int16_t>(layer), static_cast<std::int16_t>(slot));
}

void FreeRenderBitmaps() {
    if (!RenderBitmapsHeld) return;
    for (int layer = 0; layer <= BitmapLayerLast; ++layer)
        for (int slot = 1; slot <= LoadedImageCount[layer]; ++slot) {
            ReleasePictureBlock(LoadedImageBuffer(layer, slot));
            // Cleared at once, so the slot no longer names a released block.
            LoadedImageBuffer(layer, slot) = 0;
        }
    // Blocks read but never listed in a slot (a load that stopped half-way) go too.
    ReleaseAllPictureBlocks();
    // No entry keeps naming a released block.
    LoadedBitmapPixels.Fill(0);
    RenderBitmapsHeld = 0;
}

std::uint8_t* LoadedBitmapData(int layer, int object) {
    // An index outside the table yields nullptr instead of a read past its end. A pointer obtained
    // here must not be used after FreeRenderBitmaps.
    if (layer < 0 || layer > BitmapLayerLast || object < 0 || object > LoadedBitmapPixels.Upper(1)) return nullptr;
    return PictureBlockData(LoadedBitmapPixels(layer, object));
}
