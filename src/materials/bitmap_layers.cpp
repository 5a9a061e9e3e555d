// The bitmap layers of a material as a list.
#include "materials/bitmap_layers.h"

#include <string>
#include <utility>

#include "materials/material_editor_state.h"
#include "materials/picture_chooser.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "model/vector.h"

namespace {

// Returned by reference, so the list functions below change the count through it. The field is 8
// bits wide, hence the casts on each write.
std::uint8_t& Count(int n) { return SurfaceRecordTable[static_cast<std::size_t>(n)].BitmapLayerCount; }

}  // namespace

void CopyBitmapLayer(int from, int to, int n) {
    BitmapLayerTable(to, n) = BitmapLayerTable(from, n);
    BitmapLayerFile(to, n) = BitmapLayerFile(from, n);
    BitmapLayerAlphaFile(to, n) = BitmapLayerAlphaFile(from, n);
    // Layers count from 0 but frames from 1, so layer 0 owns frame 1. Row 0 of a frame is its
    // origin and rows 1 to 3 are its axes.
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) TextureLayerFrames(to + 1, n, e, a) = TextureLayerFrames(from + 1, n, e, a);
}

void SwapBitmapLayers(int a, int b, int n) {
    std::swap(BitmapLayerTable(a, n), BitmapLayerTable(b, n));
    std::swap(BitmapLayerFile(a, n), BitmapLayerFile(b, n));
    std::swap(BitmapLayerAlphaFile(a, n), BitmapLayerAlphaFile(b, n));
    for (int e = 0; e < 4; ++e)
        for (int x = 0; x < 3; ++x) std::swap(TextureLayerFrames(a + 1, n, e, x), TextureLayerFrames(b + 1, n, e, x));
}

int RemoveBitmapLayer(int k, int n) {
    const int count = Count(n);
    if (k < 0 || k >= count) return count;
    // Runs upwards so that each layer is read before it is overwritten: removing layer 1 of 4
    // copies 2 to 1, then 3 to 2.
    for (int j = k; j < count - 1; ++j) CopyBitmapLayer(j + 1, j, n);
    Count(n) = static_cast<std::uint8_t>(count - 1);
    // `count` is still the old count, so 1 means the list has just become empty.
    if (count == 1) {
        InitBitmapLayer(0, n);
        BitmapLayerTable(0, n).On = 0;
    }
    return count - 1;
}

void FitBitmapLayerFrame(int k, int n) {
    const int f = k + 1;
    for (int a = 0; a < 3; ++a) TextureLayerFrames(f, n, 0, a) = ObjectBaseCenter(n, a);
    if (ObjectKind[static_cast<std::size_t>(n)] == KindPlane) {
        static constexpr double Plane[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
        for (int e = 0; e < 3; ++e)
            for (int a = 0; a < 3; ++a) TextureLayerFrames(f, n, e + 1, a) = Plane[e][a];
        return;
    }
    // Axis e runs from the object's -e end to its +e end.
    for (int e = 0; e < 3; ++e) {
        double v[3];
        // Each axis has two neighbouring rows, the -e end first: axis 1 is row 3 minus row 2.
        for (int a = 0; a < 3; ++a) v[a] = ObjectBaseFrame(n, 2 * e + 1, a) - ObjectBaseFrame(n, 2 * e, a);
        NormalizeVector(v[0], v[1], v[2]);
        for (int a = 0; a < 3; ++a) TextureLayerFrames(f, n, e + 1, a) = v[a];
    }
}

void InsertBitmapLayerFromFile(int n) {
    std::string name;
    if (!ChoosePictureName(name, true)) return;
    const int count = Count(n);
    // Runs downwards, the reverse of the removal, or layer 0 would be copied over all the others.
    // The last copy lands on index `count`, so the caller must have checked BitmapLayerLimit.
    for (int k = count - 1; k >= 0; --k) CopyBitmapLayer(k, k + 1, n);
    Count(n) = static_cast<std::uint8_t>(count + 1);
    CurrentBitmapLayer = 0;
    BitmapLayerFile(0, n) = name;
    InitBitmapLayer(0, n);
    BitmapLayerTable(0, n).On = 1;
    FitBitmapLayerFrame(0, n);
}

void AddBitmapLayerCopy(int n) {
    std::string name;
    if (!ChoosePictureName(name, true)) return;
    const int from = CurrentBitmapLayer;
    const int last = Count(n);
    Count(n) = static_cast<std::uint8_t>(last + 1);
    // The copy brings the source's picture name along, so the chosen name has to be written after
    // it.
    CopyBitmapLayer(from, last, n);
    BitmapLayerFile(last, n) = name;
    BitmapLayerTable(last, n).On = 1;
    CurrentBitmapLayer = static_cast<std::int16_t>(last);
}

void ReplaceBitmapLayerFile(int n) {
    std::string name;
    if (!ChoosePictureName(name, true)) return;
    BitmapLayerFile(CurrentBitmapLayer, n) = name;
}
