#pragma once
// What the DirectX and VRML exports share: reals as short decimal texts, the material owner of
// an object, and the texture sampling at facet corners through the renderer's own point shading,
// so that the texture coordinates in a file are the texels a render shows at those corners.
#include <cstdint>
#include <string>

// x rounded to `places` decimals in its shortest text: no trailing zeros, no point for a whole
// number, "0" for minus zero and for a value that is not finite.
std::string ExportNumberText(double x, int places);

// The object whose material the point shading takes for o's points (shading/point_shading.h);
// o itself for a reference past the last object.
int ExportMaterialOwner(int o);

// Whether bitmap layer j of object m is on and maps colour (the layers whose pictures give
// texture coordinates); j counts 0..min(BitmapLayerCount, 12) - 1.
bool ExportColorLayer(int m, int j);
// The number of such layers of object m.
int ExportColorLayerCount(int m);

// The render settings of the sampling, kept while it lives and put back when it ends: the
// scan-line renderer with per-pixel shading, smoothing and textures on, no quick render, and
// the pass switches that leave only the colour bitmap layers in the shading. The pictures of
// the layers are loaded for it and freed again.
class ExportSamplingScope {
public:
    ExportSamplingScope();
    ~ExportSamplingScope();
    ExportSamplingScope(const ExportSamplingScope&) = delete;
    ExportSamplingScope& operator=(const ExportSamplingScope&) = delete;
    // False when a layer's picture could not be loaded: nothing is sampled then.
    bool PicturesLoaded() const { return loaded_; }

private:
    std::int16_t shadeMode_, shadeConstReal_, textureOn_, interpolationOn_;
    std::uint8_t quickRender_, exportSampling_, shadowPass_;
    bool loaded_ = false, held_ = false;
};

// One corner of a facet shaded as the scan-line renderer shades it: the corner's point with
// the facet normal (a flat facet or an object without smoothing) or the smoothed normal of
// corner A. Call PrepareObjectFacets for o and PrepareTextureFrames for o and its owner first.
struct CornerSample {
    bool sampled = false;  // a colour layer covered the corner
    int layer = 0;         // that layer, counted from 0 over all bitmap layers of the owner
    double u = 0, v = 0;   // the texel's column over the picture's last column, row over the last row
};
CornerSample SampleFacetCorner(int o, std::int32_t facet, std::int32_t point);

// A facet's normal for writing: the facet normal when it is shaded flat or o is not smooth,
// else the smoothed normal of corner k (0 A, 1 B, 2 C); made unit length.
void ExportFacetNormal(int o, std::int32_t facet, int k, double& x, double& y, double& z);
// Whether the facet is shaded with one normal (after PrepareObjectFacets).
bool ExportFacetIsFlat(int o, std::int32_t facet);
