#pragma once
// Records of an object's material: surface values, colour map, halo, waves,
// landscape colour layers and bitmap layers. Material files and project files carry their
// values key by key, never their bytes; every double lies on its natural boundary, so that it
// may be taken by reference like any other value.
#include <cstdint>

#include "ui/colormap_record.h"  // ColorMapRecord

// The surface part of a material (128 bytes).
struct SurfaceRecord {
    float SpecularR;
    float SpecularG;
    float SpecularB;
    std::int32_t FresnelPad;  // keeps FresnelBase on its eight-byte boundary
    double FresnelBase;  // worked out by the ray tracer for transparent materials; never stored
    float Reflection;
    float Shininess;
    float Transparency;
    float Density;
    float Roughness;
    float Gleaming;
    float BumpDistance;
    float BumpScale;
    float BumpNoiseGlobalScale;
    float BumpNoise;
    float BumpNoiseScaleX;
    float BumpNoiseScaleY;
    float BumpNoiseScaleZ;
    float ColorInterpolationDistance;
    float FireRandom;
    float FireScale;
    float FireQ;
    float FireTurbulence;
    float FireFlicker;
    float FireVelocity;
    float FireCluster;
    std::uint8_t FireIterations;
    std::uint8_t FireShape;
    std::uint8_t TextureSmooth;
    std::uint8_t TextureSmoothB;
    std::uint8_t BumpOn;
    std::uint8_t BumpSource;
    std::uint8_t TextureUsesMaterialColor;
    std::uint8_t BumpBspline;
    std::uint8_t ColorInterpolationOn;
    std::uint8_t NoiseBsplineOn;
    std::uint8_t NoiseIterations;
    std::uint8_t ColorMapRepeat;
    std::uint8_t LandscapeLayersOn;
    std::uint8_t TransparentOn;
    std::uint8_t ReflectionOn;
    std::uint8_t ShadowOff;
    std::uint8_t GleamOn;
    std::uint8_t SpecularToDiffuse;
    std::uint8_t BitmapLayerCount;
    std::uint8_t Spare;  // pads the record to a whole number of doubles
};
static_assert(sizeof(SurfaceRecord) == 128 && alignof(SurfaceRecord) == alignof(double));

struct HaloRecord {
    float ColorR;
    float ColorG;
    float ColorB;
    std::uint8_t On;
    std::uint8_t Overlay;
    std::uint8_t Radius;
    std::uint8_t Spare;
};

struct WaveRecord {
    float HScale;
    float VScale;
    float Velocity;
    float Direction;
    std::uint8_t On;
    std::uint8_t AnimOn;
    std::uint8_t Spare[2];
};

// One of the three landscape colour layers of a material.
struct LandscapeLayerRecord {
    std::uint8_t On;
    std::uint8_t NoiseDistortOn;
    std::uint8_t NoiseDistortBspline;
    std::uint8_t RandomOn;
    std::uint8_t ColorMixOn;
    std::uint8_t ColorMixBspline;
    std::uint8_t ColorMixIterations;
    std::uint8_t Patchy;
    float Patchiness;
    float PatchBlend;
    float ColorMixScale;
    float RandomScale;
    float Color1R;
    float Color1G;
    float Color1B;
    float Color2R;
    float Color2G;
    float Color2B;
    double Height;
    float HeightBlend;
    float SlopeAngle;
    float AngleBlend;
    float NoiseDistort;
    float NoiseDistortScale;
    float NoiseDistortX;
    float NoiseDistortY;
    float NoiseDistortZ;
};

// One of the twelve bitmap layers of a material, or the light map of a light.
struct BitmapLayerRecord {
    double ScaleX;
    double ScaleY;
    float Gleaming;
    float ProjectionAngle;
    std::int32_t MaskColor;  // 0x00BBGGRR
    std::uint8_t MaskOn;
    std::uint8_t MaskTolerance;
    std::uint8_t On;
    std::uint8_t TileOn;
    std::uint8_t TileXOn;
    std::uint8_t TileYOn;
    std::int16_t TilesX;
    std::int16_t TilesY;
    std::uint8_t Mapping;  // 0 colour, 1 bump, 2 reflection, 3 transparency
    std::uint8_t SequenceOn;
    std::uint8_t Projection;
    std::uint8_t TransparencyOff;
    std::uint8_t AlphaOn;
    std::uint8_t GleamOn;
    std::uint8_t BilinearOn;
    std::uint8_t MipLevel;
    std::uint8_t Spare[2];
};

// No hidden padding: records compare and copy byte for byte.
static_assert(sizeof(HaloRecord) == 16);
static_assert(sizeof(WaveRecord) == 20);
static_assert(sizeof(LandscapeLayerRecord) == 88);
static_assert(sizeof(BitmapLayerRecord) == 48);
static_assert(alignof(LandscapeLayerRecord) == alignof(double) && alignof(BitmapLayerRecord) == alignof(double));
