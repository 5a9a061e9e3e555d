// The bookkeeping around the particle objects of a render: deleting one with its row, and the
// reference objects' movement from one simulated frame to the next.
#include <algorithm>
#include <cstdint>
#include <vector>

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

// The pictures loaded for the render and the particle mark of every kept object from `first` on
// move down by the doomed objects before it; the slots emptied at the end hold none.
void MoveRenderColumnsDown(int first, const std::vector<std::uint8_t>& doomed, int gone) {
    const int last = ObjectCount;
    const bool pictures = PicturesCover(last);
    const bool marks = static_cast<int>(ParticleCopyFlag.size()) > last;
    int shift = 0;
    for (int o = first; o <= last; ++o) {
        if (doomed[o]) {
            ++shift;
            continue;
        }
        if (pictures)
            for (int layer = 0; layer < kBitmapLayers; ++layer) {
                LoadedBitmapPixels(layer, o - shift) = LoadedBitmapPixels(layer, o);
                LoadedBitmapWidth(layer, o - shift) = LoadedBitmapWidth(layer, o);
                LoadedBitmapHeight(layer, o - shift) = LoadedBitmapHeight(layer, o);
            }
        if (marks) ParticleCopyFlag[o - shift] = ParticleCopyFlag[o];
    }
    for (int o = last; o > last - gone; --o) {
        if (pictures)
            for (int layer = 0; layer < kBitmapLayers; ++layer) {
                LoadedBitmapPixels(layer, o) = 0;
                LoadedBitmapWidth(layer, o) = 0;
                LoadedBitmapHeight(layer, o) = 0;
            }
        if (marks) ParticleCopyFlag[o] = 0;
    }
}

// The LiveParticle rows not marked close up; their particle objects' numbers fall by the doomed
// objects before them.
void CloseParticleRows(const std::vector<std::uint8_t>& rows, const std::vector<std::uint8_t>& doomed) {
    std::vector<int> below(doomed.size() + 1);  // below[o]: doomed objects before o
    for (std::size_t o = 1; o < doomed.size(); ++o) below[o + 1] = below[o] + doomed[o];
    int kept = 0;
    for (int i = 1; i <= LiveParticleCount; ++i) {
        if (i < static_cast<int>(rows.size()) && rows[i]) continue;
        ++kept;
        const int p = LiveParticle(i, 0);
        const int lower = p < 1 ? 0 : below[std::min<std::size_t>(static_cast<std::size_t>(p), doomed.size())];
        LiveParticle(kept, 0) = p - lower;
        LiveParticle(kept, 1) = LiveParticle(i, 1);
        LiveParticle(kept, 2) = LiveParticle(i, 2);
    }
    LiveParticleCount = kept;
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
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(n) + 1);
    rows[static_cast<std::size_t>(n)] = 1;
    DeleteParticleRows(rows);
}

void DeleteParticleRows(const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> doomed(static_cast<std::size_t>(ObjectCount) + 1);
    int first = ObjectCount + 1, gone = 0;
    for (int i = 1; i <= LiveParticleCount && i < static_cast<int>(rows.size()); ++i) {
        const int p = LiveParticle(i, 0);
        if (!rows[i] || p < 1 || p > ObjectCount || doomed[p]) continue;
        doomed[p] = 1;
        first = std::min(first, p);
        ++gone;
    }
    CloseParticleRows(rows, doomed);
    if (gone > 0) {
        MoveRenderColumnsDown(first, doomed, gone);
        RemoveTreeRowsOfObjects(doomed);
        DeleteObjects(doomed);
    }
    // The pools keep their size while particle objects live; the last one fits them.
    if (LiveParticleCount == 0) ParticleRunGrowth = 0;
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
