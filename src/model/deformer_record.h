#pragma once
// The lattice deformer's values of one object.
#include <cstdint>

struct DeformerRecord {
    float BendScale;
    float TwistAngle;
    float CurveScale;
    std::uint8_t Axis;
    std::uint8_t BendMode;
    std::uint8_t CurveMode;
    std::uint8_t TwistMode;
};
