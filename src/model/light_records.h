#pragma once
// Records of lights and of the sky: the light record of a light or area-light
// object, the cloud layers and the star kinds.
#include <cstdint>

// The record of a light object, or of a geometric object's area light (144 bytes). Files carry
// its values key by key, never its bytes: every double lies on its natural boundary, so that it
// may be taken by reference like any other value, and no byte is hidden padding.
struct LightRecord {
    double SunWorkA;        // render work value of a sun; not stored
    std::int32_t SunWorkB;  // render work value of a sun; not stored
    std::int32_t SunWorkPad;  // keeps GlobalScale on its eight-byte boundary
    double GlobalScale;
    float ColorR;
    float ColorG;
    float ColorB;
    float HaloColorR;
    float HaloColorG;
    float HaloColorB;
    std::int32_t MaxDistance;
    float SpotInterpolation;
    float PhotonEnergyCorrection;
    float CausticEnergyCorrection;
    std::int32_t PhotonCount;
    float PhotonWork[10];  // photon gathering results of a render; not stored
    std::int16_t Radius;
    std::int16_t HaloRadius;
    std::uint8_t Visible;
    std::uint8_t VisibleBehindObject;
    std::int16_t StarRandomOn;
    std::int16_t StarSize;
    std::int16_t StarAngle;
    std::uint8_t StarOn;
    std::uint8_t StarCount;
    std::uint8_t StarIterations;
    std::uint8_t StarRandomSeed;  // hundredths
    std::uint8_t StarWidth;       // percent
    std::uint8_t RingOn;
    std::int16_t RingRadius;
    std::int16_t RingWidth;
    std::int16_t SpotsSize;
    std::uint8_t IsSun;
    std::uint8_t Volumetric;
    std::uint8_t NoShadow;
    std::uint8_t NoPhotonMap;
    std::uint8_t CausticPhotons;
    std::uint8_t CausticPhotonFactor;
    std::uint8_t LensFlareIntensity;  // percent
    std::uint8_t SpotsType;
    std::uint8_t HaloColorType;
    std::uint8_t RingColorType;
    std::uint8_t ShadowFeeler;
    std::uint8_t Spare;  // pads the record to a whole number of doubles
};
static_assert(sizeof(LightRecord) == 144 && alignof(LightRecord) == alignof(double));

// One cloud layer of the sky.
struct CloudLayerRecord {
    double Random;
    double Frequency;
    double Height;
    double Transparency;
    double ColorR;
    double ColorG;
    double ColorB;
    double Ambient;
    double Density;
    double Crispness;
    double Turbulence;
    double Velocity;
    double Direction;  // degrees
    double Step;
    double Vsc;
    std::int16_t MovementOn;
    std::int16_t MoveTurbulenceOn;
    std::int16_t StripesOn;
    double StripeWidth;
    double StripeLength;
    double StripeX;
    double StripeZ;
    // Work values of a render, not stored: the layer drawn as the record's
    // position in the draw order (highest first), and how far it has drifted.
    std::int16_t DrawOrder;
    double MoveDistance;
};

// One kind of star of the sky.
struct StarTypeRecord {
    std::int32_t On;
    std::int32_t Count;
    double ColorR;
    double ColorG;
    double ColorB;
    double ColorDeviation;
};
