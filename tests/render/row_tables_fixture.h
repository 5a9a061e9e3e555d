#pragma once
// Row buffers and pixel layers of a fresh render row for the tests of finishing rows: every
// column empty (coverage 0, no layers, opaque depth the no-hit distance), no fog, effect buffers
// of w x h pixels not needed yet; and what a test changes of the render's shared state put back.
#include "environment/sky_values.h"
#include "model/scene_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/sky_frame.h"

inline void SetUpEmptyRow(int w, int h) {
    PixelLayerObject.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerDepth.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerColor.Dim(MaxImageSize, PixelLayerLast, 2);
    DimPixelLayerTables();
    PixelLayerCount.assign(MaxImageSize + 1, 0);
    for (auto* v : {&RowBufferR, &RowBufferG, &RowBufferB, &RowColumnCoverage}) v->assign(MaxImageSize + 1, 0);
    for (auto* v : {&RowCacheA, &RowCacheB, &RowCacheC}) v->assign(MaxImageSize + 1, 2e13);
    SortStack.assign(101, 0);
    DepthBuffer.Dim(w - 1, h - 1);
    ObjectIdBuffer.Dim(w - 1, h - 1);
    DepthBufferNeeded = 0, ObjectIdBufferNeeded = 0;
    FarDistance = 16777216;
    GroundFogActive = 0, AtmosphericFogActive = 0;
}

inline void RestoreRenderState() {
    GroundFogActive = 0, AtmosphericFogActive = 0;
    RenderFlags[0] = 0;
    BackgroundType = 2;
    BackgroundColorMap = {};
    DepthBuffer.Release(), ObjectIdBuffer.Release();
    DepthBufferNeeded = 0, ObjectIdBufferNeeded = 0;
}
