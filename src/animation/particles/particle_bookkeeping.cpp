// The bookkeeping around the particle objects of a render: deleting one with its row, and the
// reference objects' movement from one simulated frame to the next.
#include <algorithm>

#include "animation/animation_settings.h"
#include "animation/particle_simulation.h"
#include "animation/particle_tables.h"
#include "animation/track_services.h"
#include "model/capacity.h"
#include "model/frame.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

constexpr int kBitmapLayers = 12;

bool PicturesCover(int object) {
    return LoadedBitmapPixels.Upper(1) >= object && LoadedBitmapWidth.Upper(1) >= object &&
           LoadedBitmapHeight.Upper(1) >= object;
}

// The pictures loaded for the render and the particle mark of the objects behind p move down
// one object with them; the slot emptied at the end holds none.
void MoveRenderColumnsDown(int p) {
    const int last = ObjectCount;
    if (PicturesCover(last)) {
        for (int o = p; o < last; ++o)
            for (int layer = 0; layer < kBitmapLayers; ++layer) {
                LoadedBitmapPixels(layer, o) = LoadedBitmapPixels(layer, o + 1);
                LoadedBitmapWidth(layer, o) = LoadedBitmapWidth(layer, o + 1);
                LoadedBitmapHeight(layer, o) = LoadedBitmapHeight(layer, o + 1);
            }
        for (int layer = 0; layer < kBitmapLayers; ++layer) {
            LoadedBitmapPixels(layer, last) = 0;
            LoadedBitmapWidth(layer, last) = 0;
            LoadedBitmapHeight(layer, last) = 0;
        }
    }
    if (static_cast<int>(ParticleCopyFlag.size()) > last) {
        for (int o = p; o < last; ++o) ParticleCopyFlag[o] = ParticleCopyFlag[o + 1];
        ParticleCopyFlag[last] = 0;
    }
}

bool HasObjectSlot(int g) { return g >= 0 && g <= ObjectCount && ParticleFrame.Upper(0) >= g; }

// The centre and the three axis vectors (not made unit length) of g's present frame.
void PresentFrame(int g, double (&centre)[3], double (&axes)[3][3]) {
    for (int k = 0; k < 3; ++k) centre[k] = ObjectFrame(g, 6, k);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) axes[j][k] = ObjectFrame(g, 2 * j + 1, k) - ObjectFrame(g, 2 * j, k);
}

// ObjectAnimTranslation and ObjectAnimRotation of g: its movement since its stored frame.
void MeasureSourceMovement(int g) {
    double centre[3], axes[3][3];
    PresentFrame(g, centre, axes);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            AxisFrameA[j][k] = axes[j][k];
            AxisFrameB[j][k] = ParticleFrame(g, j + 1, k);
        }
    AxisFrameOptions = MatchRotation | MatchScale | MatchBuildMatrix;
    MatchAxisFrames();
    for (int k = 0; k < 3; ++k) ObjectAnimTranslation(g, k) = centre[k] - ParticleFrame(g, 0, k);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) ObjectAnimRotation(g, r, c) = MatchMatrix(r + 1, c + 1);
}

}  // namespace

void DeleteParticle(int n) {
    if (n < 1 || n > LiveParticleCount) return;
    const int p = LiveParticle(n, 0);
    for (int i = 1; i <= LiveParticleCount; ++i)
        if (LiveParticle(i, 0) > p) LiveParticle(i, 0) -= 1;
    for (int i = n; i < LiveParticleCount; ++i)
        for (int c = 0; c <= 2; ++c) LiveParticle(i, c) = LiveParticle(i + 1, c);
    --LiveParticleCount;
    if (p < 1 || p > ObjectCount) return;
    MoveRenderColumnsDown(p);
    RemoveTreeRow(TreeRowOfObject(p));
    DeleteObject(p);
    EnsureMeshCapacity(0, 0);
}

void StoreParticleSourceFrames() {
    const int last = std::min<int>(ParticleSystemCount, ParticleSlots - 1);
    for (int s = 1; s <= last; ++s) {
        const int g = ParticleRefObject[static_cast<std::size_t>(s)];
        if (!HasObjectSlot(g)) continue;
        double centre[3], axes[3][3];
        PresentFrame(g, centre, axes);
        for (int k = 0; k < 3; ++k) {
            ParticleFrame(g, 0, k) = centre[k];
            for (int j = 0; j < 3; ++j) ParticleFrame(g, j + 1, k) = axes[j][k];
        }
    }
}

void AddSourceMovementToParticles() {
    if (LiveParticleCount == 0) return;
    for (int o = 1; o <= ObjectCount && o < static_cast<int>(ObjectMark.size()); ++o) ObjectMark[o] = 0;
    for (int i = 1; i <= LiveParticleCount; ++i) {
        const int s = LiveParticle(i, 2);
        if (s < 1 || s >= ParticleSlots || !ParticleAddObjectMovement[static_cast<std::size_t>(s)]) continue;
        const int g = LiveParticle(i, 1), p = LiveParticle(i, 0);
        if (!HasObjectSlot(g) || g < 1 || p < 1 || p > ObjectCount) continue;
        if (!ObjectMark[g]) {
            ObjectMark[g] = 1;
            MeasureSourceMovement(g);
        }
        const std::int32_t last = ObjectLastPoint[p];
        PointX[last - 3] = ObjectAnimTranslation(g, 0);
        PointY[last - 3] = ObjectAnimTranslation(g, 1);
        PointZ[last - 3] = ObjectAnimTranslation(g, 2);
        for (int c = 0; c < 3; ++c) {
            PointX[last - 2 + c] = ObjectAnimRotation(g, 0, c);
            PointY[last - 2 + c] = ObjectAnimRotation(g, 1, c);
            PointZ[last - 2 + c] = ObjectAnimRotation(g, 2, c);
        }
    }
}
