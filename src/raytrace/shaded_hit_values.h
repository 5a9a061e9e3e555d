#pragma once
// Everything the shading of a point leaves for the lighting and the tracer at one hit: the point,
// its shading normal, facet, surface colour and the per-hit switches and values. A routine that
// shades another point in the middle of lighting this one (the shadow tests, shading a
// transparent occluder) keeps them in this plain copy and puts them back afterwards, so that the
// lit point's glow, transparency, reflection map and landscape values stay its own.
#include <cstdint>

#include "raytrace/ray_state.h"
#include "shading/shading_state.h"

struct ShadedHitValues {
    double pointX, pointY, pointZ;
    double normalX, normalY, normalZ;
    double colorR, colorG, colorB;
    std::int32_t facet;
    double transparency, reflectionMapValue, glowFactor, landscapeShine;
    double baryW, baryB;
    std::int16_t firstColorLayer;
    std::uint8_t transparencyMapOn, transparencyOff, reflectionMapOn, glowOn, landscapeLayersOn;
    std::uint8_t roughnessOn, wavesOn, texelSampled;
};

inline ShadedHitValues KeepShadedHitValues() {
    return {CurrentPointX,   CurrentPointY,         CurrentPointZ,        SurfaceNormalX,     SurfaceNormalY,
            SurfaceNormalZ,  SurfaceColorR,         SurfaceColorG,        SurfaceColorB,      ShadedFacet,
            HitTransparency, HitReflectionMapValue, HitGlowFactor,        HitLandscapeShine,  BaryW,
            ScratchRealB,    FirstColorLayerHit,    HitTransparencyMapOn, HitTransparencyOff, HitReflectionMapOn,
            HitGlowOn,       HitLandscapeLayersOn,  HitRoughnessOn,       HitWavesOn,         TexelSampleFlag};
}

inline void RestoreShadedHitValues(const ShadedHitValues& v) {
    CurrentPointX = v.pointX, CurrentPointY = v.pointY, CurrentPointZ = v.pointZ;
    SurfaceNormalX = v.normalX, SurfaceNormalY = v.normalY, SurfaceNormalZ = v.normalZ;
    SurfaceColorR = v.colorR, SurfaceColorG = v.colorG, SurfaceColorB = v.colorB;
    ShadedFacet = v.facet;
    HitTransparency = v.transparency, HitReflectionMapValue = v.reflectionMapValue;
    HitGlowFactor = v.glowFactor, HitLandscapeShine = v.landscapeShine;
    BaryW = v.baryW, ScratchRealB = v.baryB;
    FirstColorLayerHit = v.firstColorLayer;
    HitTransparencyMapOn = v.transparencyMapOn, HitTransparencyOff = v.transparencyOff;
    HitReflectionMapOn = v.reflectionMapOn, HitGlowOn = v.glowOn, HitLandscapeLayersOn = v.landscapeLayersOn;
    HitRoughnessOn = v.roughnessOn, HitWavesOn = v.wavesOn, TexelSampleFlag = v.texelSampled;
}
