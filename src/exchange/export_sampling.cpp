/*
 * Turns scene values into what a text exporter writes: short number texts, unit normals, and
 * texture coordinates taken by running the renderer's point shading on one facet corner at a time.
 * Data passes through the renderer's globals: ExportSamplingScope sets the switches and pictures,
 * SampleFacetCorner fills in the current point, normal and facet, and ShadePoint leaves the layer
 * hit and its coordinates to be copied out. Corners are therefore sampled while a scope lives, one
 * after another.
 */
#include "exchange/export_sampling.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "project/line_layer.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "shading/point_shading.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_state.h"

namespace {

constexpr int kLayerLimit = 12;

}  // namespace

std::string ExportNumberText(double x, int places) {
    if (!std::isfinite(x)) return "0";
    // The largest double takes 309 digits, which with a sign and a point leaves room for 89
    // places.
    char buf[400];  // the fixed text of the largest double fits
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, places);
    double rounded = 0;
    std::from_chars(buf, r.ptr, rounded);
    if (rounded == 0) return "0";  // also minus zero
    // Printing the rounded value again without a precision gives its shortest text: with 3 places,
    // 2.50004 becomes "2.500", is read back as 2.5 and ends as "2.5".
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

int ExportMaterialOwner(int o) {
    const int m = MaterialSource(o);
    return m >= 1 && m <= ObjectCount ? m : o;  // a reference past the last object names nothing
}

bool ExportColorLayer(int m, int j) {
    // The range test comes before the table is indexed, so j may be any number; m is not checked
    // here.
    if (j < 0 || j >= std::min<int>(SurfaceRecordTable[m].BitmapLayerCount, kLayerLimit)) return false;
    const BitmapLayerRecord& layer = BitmapLayerTable(j, m);
    return layer.On != 0 && layer.Mapping == 0;
}

int ExportColorLayerCount(int m) {
    // This is a count, not an index limit: with only layers 0 and 2 qualifying it is 2, yet layer
    // 2 must still be visited.
    int k = 0;
    for (int j = 0; j < kLayerLimit; ++j)
        if (ExportColorLayer(m, j)) ++k;
    return k;
}

ExportSamplingScope::ExportSamplingScope()
    : shadeMode_(ShadeMode),
      shadeConstReal_(ShadeConstReal),
      textureOn_(ObjectTextureOn),
      interpolationOn_(ObjectInterpolationOn),
      quickRender_(QuickRenderMode),
      exportSampling_(ExportSampling),
      shadowPass_(ShadowShadingPass) {
    ShadeMode = 1;
    // Flat scan-line shading would sample no texture and smoothing off would leave the corner
    // normals unset: the file must not depend on how the last render was set up.
    ShadeConstReal = 1;
    ObjectInterpolationOn = 1;
    ObjectTextureOn = 1;
    QuickRenderMode = 0;
    ShadowShadingPass = 255;
    ExportSampling = 255;
    held_ = RenderBitmapsHeld != 0;  // pictures of a render: not ours to load or free
    if (!held_) {
        // The picture reader leaves the path of each picture it read in CurrentFilePath.
        const std::string target = CurrentFilePath, project = ProjectFilePath;
        LoadRenderBitmaps();
        CurrentFilePath = target;
        ProjectFilePath = project;
    }
    // Also false when a render already holds the pictures, as this scope then loads none.
    loaded_ = !held_ && !(BitmapLoadError[0] & 1);
}

ExportSamplingScope::~ExportSamplingScope() {
    ShadeMode = shadeMode_;
    ShadeConstReal = shadeConstReal_;
    ObjectTextureOn = textureOn_;
    ObjectInterpolationOn = interpolationOn_;
    QuickRenderMode = quickRender_;
    ExportSampling = exportSampling_;
    ShadowShadingPass = shadowPass_;
    // Runs after a failed load too, but leaves pictures held by a render alone.
    if (!held_) FreeRenderBitmaps();
}

bool ExportFacetIsFlat(int o, std::int32_t facet) {
    return FacetFlatFlag[facet] != 0 || ObjectRecordTable[o].Smooth == 0;
}

void ExportFacetNormal(int o, std::int32_t f, int k, double& x, double& y, double& z) {
    if (ExportFacetIsFlat(o, f)) {
        x = FacetNormalX[f], y = FacetNormalY[f], z = FacetNormalZ[f];
    } else if (k == 0) {
        x = FacetCornerNormalAX[f], y = FacetCornerNormalAY[f], z = FacetCornerNormalAZ[f];
    } else if (k == 1) {
        x = FacetCornerNormalBX[f], y = FacetCornerNormalBY[f], z = FacetCornerNormalBZ[f];
    } else {
        x = FacetCornerNormalCX[f], y = FacetCornerNormalCY[f], z = FacetCornerNormalCZ[f];
    }
    // Works on the caller's variables, so the normals in the facet tables keep their length.
    NormalizeVector(x, y, z);
}

CornerSample SampleFacetCorner(int o, std::int32_t facet, std::int32_t point) {
    CurrentPointX = PointX[point];
    CurrentPointY = PointY[point];
    CurrentPointZ = PointZ[point];
    ExportFacetNormal(o, facet, 0, SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
    ShadedFacet = facet;
    // A bit left over from an earlier corner would otherwise count as a hit for this one.
    TexelSampleFlag = 0;
    ShadePoint(static_cast<std::int16_t>(o), -1);
    CornerSample s;
    s.sampled = (TexelSampleFlag & 1) != 0;
    // Without a hit the sample keeps its zeros instead of taking coordinates that may belong to
    // another corner.
    if (s.sampled) {
        s.layer = FirstColorLayerHit;
        s.u = ExportTexCoordU;
        s.v = ExportTexCoordV;
    }
    return s;
}
