/*
 * Forces one particle system's settings into their permitted ranges, in place, and reports whether
 * anything had to move. ClampParticleSystem walks the parallel tables at one index, and small
 * helpers share a single changed flag that is only ever raised. Order matters: a value is limited
 * before the variation or the other setting whose range is derived from it.
 */
#include "animation/particles/particle_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "animation/particle_tables.h"
#include "model/scene_tables.h"

namespace {

// Keeps v within lo..hi (a value that is no number becomes lo); notes a change.
template <class T>
void Limit(T& v, T lo, T hi, bool& changed) {
    T w = v;
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(w)) w = lo;
    }
    w = std::max(lo, std::min(w, hi));
    // Written as a negated equality so that a NaN in v, which equals nothing, also counts as a
    // change and is overwritten.
    if (!(w == v)) {
        v = w;
        changed = true;
    }
}

// A variation of a whole number: 0..max(value - 1, 0).
template <class T>
void LimitCountVariation(T& var, T value, bool& changed) {
    // A value of 10 allows a variation up to 9, so the lowest draw is 1; values 0 and 1 allow
    // none.
    Limit<T>(var, 0, static_cast<T>(std::max<int>(value - 1, 0)), changed);
}

void LimitSwitch(std::uint8_t& v, bool& changed) { Limit<std::uint8_t>(v, 0, 1, changed); }

// A real of the editor's spin fields with its variation, which stays `step` below the value.
void LimitRealWithVariation(double& value, double& var, double lo, double hi, double step, bool& changed) {
    Limit(value, lo, hi, changed);
    // The magnitude is used because a value may be negative: -5 with step 0.1 allows 4.9, so draws
    // run from -9.9 to -0.1 and keep their sign.
    Limit(var, 0.0, std::max(std::abs(value) - step, 0.0), changed);
}

}  // namespace

bool ClampParticleSystem(int s) {
    if (s < 0 || s >= ParticleSlots) return false;
    const auto n = static_cast<std::size_t>(s);
    bool changed = false;
    Limit(ParticleNo[n], 1, 99999, changed);
    LimitCountVariation(ParticleNoVar[n], ParticleNo[n], changed);
    Limit(ParticleStartFrame[n], 1, 9999, changed);
    // The lower bound is the start frame just limited, so start 50 with end 20 gives end 50.
    Limit(ParticleEndFrame[n], ParticleStartFrame[n], 9999, changed);
    Limit(ParticleGenEveryNFrame[n], 0, 9999, changed);
    LimitCountVariation(ParticleGenEveryNFrameVar[n], ParticleGenEveryNFrame[n], changed);
    const auto every = static_cast<std::int16_t>(ParticleGenEveryNFrame[n] > 32767 ? 32767 : ParticleGenEveryNFrame[n]);
    // With an interval of 0 both bounds are 0; with 12 the range is 1 to 12, so a burst is never
    // set longer than its interval.
    Limit<std::int16_t>(ParticleGenOverNFrame[n], std::min<std::int16_t>(every, 1), every, changed);
    LimitCountVariation(ParticleGenOverNFrameVar[n], ParticleGenOverNFrame[n], changed);
    Limit(ParticleLifetime[n], 0, 9999, changed);
    LimitCountVariation(ParticleLifetimeVar[n], ParticleLifetime[n], changed);
    Limit(ParticleRandom[n], 0.01, 1.0, changed);
    for (int k = 0; k < 3; ++k) {
        double& position = ParticleGenPosition[n][k];
        const double whole = std::isnan(position) ? 0.0 : std::nearbyint(position);
        // Rounds to a whole number first, halves to even, so 2.5 becomes 2; the range check
        // follows.
        if (!(whole == position)) position = whole, changed = true;
        Limit(position, 0.0, static_cast<double>(WorldLimit), changed);
        Limit(ParticleGenRotate[n][k], 0.0, 180.0, changed);
        LimitRealWithVariation(ParticleRotation[n][k], ParticleRotationVar[n][k], 0, 90, 0.1, changed);
    }
    Limit(ParticleGenScale[n], 0.01, 9.99, changed);
    // Keeps the smallest drawn scale at 0.01, so a copy cannot collapse or turn inside out.
    Limit(ParticleGenScaleVar[n], 0.0, ParticleGenScale[n] - 0.01, changed);
    LimitSwitch(ParticleAlignToVVector[n], changed);
    // DrawParticleDirection reads 0 to 2 as X, Y, Z and 3 to 5 as their opposites.
    Limit<std::uint8_t>(ParticleVVectorAxis[n], 0, 5, changed);
    Limit<std::int16_t>(ParticleVVectorAngle[n], 0, 180, changed);
    LimitRealWithVariation(ParticleVVectorVelocity[n], ParticleVVectorVelocityVar[n], 0, 999.9, 0.1, changed);
    LimitSwitch(ParticleAddObjectMovement[n], changed);
    LimitRealWithVariation(ParticleAcceleration[n], ParticleAccelerationVar[n], -99.9, 99.9, 0.1, changed);
    Limit<std::uint8_t>(ParticleAVector[n], 0, 2, changed);
    Limit(ParticleFriction[n], 0.0, 1.0, changed);
    LimitSwitch(ParticleTurbulenceOn[n], changed);
    Limit(ParticleTurbulenceStrength[n], 0.01, 1.0, changed);
    LimitSwitch(ParticleWhirlwindOn[n], changed);
    Limit<std::uint8_t>(ParticleWhirlwindOrientation[n], 0, 1, changed);
    LimitRealWithVariation(ParticleWhirlInnerVelocity[n], ParticleWhirlInnerVelocityVar[n], 0, 90, 0.1, changed);
    LimitRealWithVariation(ParticleWhirlOuterVelocity[n], ParticleWhirlOuterVelocityVar[n], 0, 90, 0.1, changed);
    LimitSwitch(ParticleIntensityDecreaseOn[n], changed);
    LimitRealWithVariation(ParticleIntensityDecrease[n], ParticleIntensityDecreaseVar[n], 0.001, 1, 0.001, changed);
    LimitSwitch(ParticleIntensityPulseOn[n], changed);
    LimitSwitch(ParticleCollisionTestOn[n], changed);
    Limit<std::uint8_t>(ParticleCollisionTestMode[n], 0, 1, changed);
    LimitRealWithVariation(ParticleReflexion[n], ParticleReflexionVar[n], 0, 9.99, 0.01, changed);
    return changed;
}
