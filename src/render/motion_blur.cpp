#include "render/motion_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "project/path_checks.h"
#include "project/project_state.h"
#include "raytrace/field_rows.h"
#include "render/animation_render.h"
#include "render/render_progress.h"
#include "render/render_run_state.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/messages.h"

namespace {

// The range as the set-up found it, put back when the render ends.
std::int32_t SavedStart = 0, SavedEnd = 0;

// Per slot, the rows its sub-frame rendered: all of them, or with video fields only the rows of
// its field (the others stayed black).
std::array<std::vector<std::uint8_t>, MotionBlurSlotsMax + 1> SlotRows;

void NoteRenderedRows(int b) {
    SlotRows[b].assign(static_cast<std::size_t>(ImageHeight), 0);
    for (int r = 0; r < ImageHeight; ++r) SlotRows[b][r] = RowInCurrentField(r, -1) ? 1 : 0;
}

bool SlotHasRow(int k, int r) { return r < static_cast<int>(SlotRows[k].size()) && SlotRows[k][r] != 0; }

// A row is blended from the sub-frames that rendered it, their weights divided by the sum of
// theirs, so that the rows of a field are not darkened by the other field's black rows. Without
// fields every slot has every row and the weights stay as they are.
double RowWeight(int k, int b, int r) {
    double sum = 0;
    bool all = true;
    for (int e = 0; e <= b; ++e) {
        if (SlotHasRow(e, r))
            sum += MotionBlurWeights[e];
        else
            all = false;
    }
    if (all) return MotionBlurWeights[k];
    return sum > 0 ? MotionBlurWeights[k] / sum : 0.0;
}

int Stretch() { return MotionBlurInbetweens + 1; }

bool StopRequested() { return CancelMark == "Q"; }

void Fail(std::uint32_t state) {
    MessageState = state;
    CancelMark = "Q";
}

std::size_t RowBytes() { return static_cast<std::size_t>(ImageWidth) * 3; }

bool PictureFits() {
    return ImageWidth > 0 && ImageHeight > 0 &&
           ImageBuffer.size() >= RowBytes() * static_cast<std::size_t>(ImageHeight);
}

// Picture row r split into its red, green and blue planes.
void SplitRow(int r, std::vector<std::uint8_t>& planes) {
    const std::size_t w = static_cast<std::size_t>(ImageWidth);
    const std::uint8_t* px = ImageBuffer.data() + r * RowBytes();
    for (std::size_t x = 0; x < w; ++x)
        for (std::size_t c = 0; c < 3; ++c) planes[c * w + x] = px[x * 3 + c];
}

bool WriteSubframe(const std::string& path) {
    std::FILE* f = std::fopen(plat::ResolvePath(path).c_str(), "wb");
    if (!f) return false;
    std::vector<std::uint8_t> planes(RowBytes());
    bool ok = true;
    for (int r = 0; r < ImageHeight && ok; ++r) {
        SplitRow(r, planes);
        ok = std::fwrite(planes.data(), 1, planes.size(), f) == planes.size();
    }
    return std::fclose(f) == 0 && ok;
}

// The ring is full: the oldest sub-frame leaves and the rest move down a slot.
int NextSlot() {
    if (MotionBlurSubframe < MotionBlurSlots) return MotionBlurSubframe;
    const int last = MotionBlurSlots - 1;
    if (!MotionBlurFiles[0].empty()) plat::DeleteFile(MotionBlurFiles[0]);
    for (int k = 0; k < last; ++k) {
        MotionBlurFiles[k] = MotionBlurFiles[k + 1];
        SlotRows[k].swap(SlotRows[k + 1]);
    }
    MotionBlurFiles[last].clear();
    return last;
}

// The blend of the output frame: per byte of the picture, the sum of the shares c x w of the
// sub-frames added so far. Each byte is stored once from it, so identical sub-frames give back
// exactly their picture.
std::vector<double> BlendSum;

std::uint8_t BlendedByte(double sum) { return static_cast<std::uint8_t>(std::clamp(std::round(sum), 0.0, 255.0)); }

// Stores row r of the blend into ImageBuffer (a row the newest sub-frame rendered).
void StoreBlendedRow(int r) {
    const std::size_t at = r * RowBytes();
    for (std::size_t i = at; i < at + RowBytes(); ++i) ImageBuffer[i] = BlendedByte(BlendSum[i]);
}

void StoreBlend(int b) {
    for (int r = 0; r < ImageHeight; ++r)
        if (SlotHasRow(b, r)) StoreBlendedRow(r);
}

// Adds c x weight of every byte of slot k's file to the blend, in the rows that both the slot and
// the newest sub-frame b rendered. A file that cannot be opened or reads short is a failed file;
// the rows added so far stay. While the oldest slot is read, every finished row is stored and
// shown.
bool AddSlot(int k, int b) {
    std::FILE* f = std::fopen(plat::ResolvePath(MotionBlurFiles[k]).c_str(), "rb");
    if (!f) return false;
    const std::size_t w = static_cast<std::size_t>(ImageWidth);
    std::vector<std::uint8_t> planes(RowBytes());
    bool ok = true;
    for (int r = 0; r < ImageHeight; ++r) {
        if (std::fread(planes.data(), 1, planes.size(), f) != planes.size()) {
            ok = false;
            break;
        }
        if (SlotHasRow(k, r) && SlotHasRow(b, r)) {
            const double rowWeight = RowWeight(k, b, r);
            double* sum = BlendSum.data() + r * RowBytes();
            for (std::size_t x = 0; x < w; ++x)
                for (std::size_t c = 0; c < 3; ++c) sum[x * 3 + c] += planes[c * w + x] * rowWeight;
        }
        if (k == 0) {
            if (SlotHasRow(b, r)) StoreBlendedRow(r);
            DrawRenderImage(r);
        }
    }
    std::fclose(f);
    return ok;
}

// The newest sub-frame, already in ImageBuffer, takes its weight; the older slots are added from
// the newest to the oldest, with a chance to stop before each. A stop or a failed file stores
// the blend as far as it got.
void BlendSlots(int b) {
    ComputeMotionBlurWeights();
    BlendSum.assign(RowBytes() * static_cast<std::size_t>(ImageHeight), 0.0);
    for (int r = 0; r < ImageHeight; ++r) {
        if (!SlotHasRow(b, r)) continue;
        const double weight = RowWeight(b, b, r);
        const std::size_t at = r * RowBytes();
        for (std::size_t i = at; i < at + RowBytes(); ++i) BlendSum[i] = ImageBuffer[i] * weight;
    }
    for (int k = b - 1; k >= 0; --k) {
        UpdateRenderProgress(0);
        if (StopRequested()) {
            StoreBlend(b);
            return;
        }
        if (!AddSlot(k, b)) {
            StoreBlend(b);
            Fail(11);
            return;
        }
    }
}

}  // namespace

void SetUpMotionBlur() {
    MotionBlurFrames = static_cast<std::int16_t>(std::clamp<int>(MotionBlurFrames, 2, MotionBlurFramesMax));
    MotionBlurInbetweens = static_cast<std::int16_t>(std::clamp<int>(MotionBlurInbetweens, 0, MotionBlurInbetweensMax));
    const int v = Stretch();
    MotionBlurSlots = (MotionBlurFrames - 1) * v + 1;
    MotionBlurSubframe = -1;
    for (auto& file : MotionBlurFiles) file.clear();
    SavedStart = AnimStartFrame;
    SavedEnd = AnimEndFrame;
    MotionBlurFirstOutput = (AnimStartFrame - 1) * v + 1;
    AnimStartFrame = std::max(1, MotionBlurFirstOutput - MotionBlurSlots + 1);
    AnimEndFrame = (AnimEndFrame - 1) * v + 1;
    StretchKeyFrames(v);
    if (ParticlesActive & 1) StretchParticleSettings(v);
}

void MarkMotionBlurSubframe() {
    MotionBlurSubframeOnly = 255;
    if (CurrentFrame >= MotionBlurFirstOutput && (MotionBlurInbetweens == 0 || CurrentFrame % Stretch() == 1))
        MotionBlurSubframeOnly = 0;
    ++MotionBlurSubframe;
}

void BlendMotionBlur() {
    if (MotionBlurSubframe < 0 || MotionBlurSlots < 1 || MotionBlurSlots > MotionBlurSlotsMax) return;
    const int b = NextSlot();
    NoteRenderedRows(b);
    std::string& path = MotionBlurFiles[b];
    path = plat::MakeTempFile(TempFolderMode ? TempFolder : plat::SystemTempFolder(), "QV");
    if (!CheckFilePath(path, false, false)) {
        Fail(43);
        return;
    }
    const std::int64_t bytes = std::int64_t{ImageWidth} * ImageHeight * 3;
    if (!PictureFits() || !HasDiskSpaceForNew(bytes, path) || !WriteSubframe(path)) {
        Fail(11);
        return;
    }
    if (!MotionBlurSubframeOnly && MotionBlurSubframe != 0 && !StopRequested()) BlendSlots(b);
}

void ClearMotionBlurSubframeMark() { MotionBlurSubframeOnly = 0; }

void StretchMotionBlurBack() {
    for (auto& file : MotionBlurFiles) {
        if (!file.empty()) plat::DeleteFile(file);
        file.clear();
    }
    BlendSum.clear();
    BlendSum.shrink_to_fit();
    AnimStartFrame = SavedStart;
    AnimEndFrame = SavedEnd;
    StretchKeyFramesBack(Stretch());
    MotionBlurActive = 0;
}

void ComputeMotionBlurWeights() {
    const int n = std::clamp(std::min(MotionBlurSlots - 1, MotionBlurSubframe), 0, MotionBlurSlotsMax);
    double sum = 0;
    for (int e = 0; e <= n; ++e) {
        MotionBlurWeights[e] = e == n ? 1.5 : 0.4 + e * (0.6 / n);
        sum += MotionBlurWeights[e];
    }
    for (int e = 0; e <= n; ++e) MotionBlurWeights[e] /= sum;
}
