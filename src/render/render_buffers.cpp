#include "render/render_buffers.h"

#include <algorithm>
#include <new>
#include <vector>

#include "desk/viewport_layout.h"
#include "materials/material_editor_state.h"
#include "model/capacity.h"
#include "render/render_window.h"
#include "shading/shading_tables.h"
#include "ui/messages.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr std::int64_t RenderMemoryReserve = 2097152;  // 2 MiB of the estimate stay free

bool On(std::int16_t v) { return v != 0; }

// What the effects of the coming render ask for; nothing for a quick preview or an autostereogram.
struct EffectNeeds {
    bool sparkle = false, depthOfField = false, lens = false, halos = false;
    bool Depth() const { return sparkle || depthOfField || lens || halos; }
    bool Glow() const { return sparkle || lens; }
};

EffectNeeds NeedsOfRender() {
    EffectNeeds e;
    if (On(AutostereoRender) || QuickRenderMode != 0) return e;
    e.sparkle = SparkleCounts();
    e.depthOfField = On(DepthOfFocusOn);
    e.lens = On(LensReflectionOn);
    e.halos = On(ObjectHaloOn);
    return e;
}

std::int64_t BytesNeeded(const EffectNeeds& e) {
    const std::int64_t w = ImageWidth, h = ImageHeight;
    std::int64_t n = 0;
    if (EditorPreviewRender == 0)
        n = std::max<std::int64_t>(0, w * h * 3 - std::int64_t{RenderWindowImageWidth} * RenderWindowImageHeight * 3);
    if (e.Depth()) n += w * h * 4;
    if (e.depthOfField) n += w * 15;
    if (e.sparkle) n += w * h;
    if (e.Glow()) n += w * h;
    if (e.halos) n += w * h * 2;
    return n;
}

void ReleaseRenderBuffers() {
    if (DepthBufferNeeded != 0) DepthBuffer.Release();
    if (DepthOfFieldRowsNeeded != 0) DepthOfFieldRows.Release();
    if (SparkleBufferNeeded != 0 || LightEffectsNeeded != 0) GlowLayer.Release();
    if (SparkleBufferNeeded != 0) SparkleBuffer.Release();
    if (ObjectIdBufferNeeded != 0) ObjectIdBuffer.Release();
    DepthBufferNeeded = DepthOfFieldRowsNeeded = SparkleBufferNeeded = LightEffectsNeeded = ObjectIdBufferNeeded = 0;
}

void DimRenderBuffers(const EffectNeeds& e) {
    const int w = ImageWidth - 1, h = ImageHeight - 1;
    if (e.Depth()) DepthBuffer.Dim(w, h), DepthBufferNeeded = 255;
    if (e.depthOfField) DepthOfFieldRows.Dim(w, 4, 2), DepthOfFieldRowsNeeded = 255;
    if (e.sparkle) SparkleBuffer.Dim(w, h), SparkleBufferNeeded = 255;
    // The glow layer serves sparkle too, but only the lens effects raise its flag.
    if (e.Glow()) GlowLayer.Dim(w, h);
    if (e.lens) LightEffectsNeeded = 255;
    if (e.halos) ObjectIdBuffer.Dim(w, h), ObjectIdBufferNeeded = 255;
}

}  // namespace

bool SparkleCounts() {
    const bool flatScanline = ShadeMode == 1 && ShadeConstReal == 0;
    return On(SparkleOn) && On(ObjectShineOn) && !flatScanline;
}

bool AllocateRenderBuffers(int mode) {
    if (mode == 0) {
        ReleaseRenderBuffers();
        return false;
    }
    if (mode != 1) return false;
    const EffectNeeds e = NeedsOfRender();
    if (std::int64_t{FreeMemoryEstimate()} <= BytesNeeded(e) + RenderMemoryReserve) {
        QueueMessage181();
        return true;
    }
    try {
        DimRenderBuffers(e);
    } catch (const std::bad_alloc&) {
        // The estimate was wrong: give back what was taken and refuse like a short estimate.
        ReleaseRenderBuffers();
        QueueMessage181();
        return true;
    }
    return false;
}

void SetUpRenderViewSlot() {
    const int w = ImageWidth, h = ImageHeight;
    ViewRectLeft[0] = 0, ViewRectTop[0] = 0, ViewRectRight[0] = w - 1, ViewRectBottom[0] = h - 1;
    ViewCenterX[0] = w / 2, ViewCenterY[0] = h / 2;
    if (!ViewportRecordTable.empty()) {
        // The slot's pixels are ImageBuffer itself (the raster takes them from there); its own
        // colour buffer stays empty.
        ViewportRecordTable[0].ClientWidth = w;
        ViewportRecordTable[0].ClientHeight = h;
        std::vector<std::uint8_t>().swap(ViewportRecordTable[0].ColorBuffer);
    }
    CurrentViewport = 0;
}
