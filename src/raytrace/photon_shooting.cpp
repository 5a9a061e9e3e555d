#include "raytrace/photon_shooting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "environment/light_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "platform/sys/clock.h"
#include "raytrace/light_projection.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_emission.h"
#include "raytrace/photon_progress.h"
#include "raytrace/photon_records.h"
#include "raytrace/photon_trace.h"
#include "raytrace/ray_state.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "ui/vector_angles.h"

namespace {

constexpr int ParallelLight = 1, PointLight = 2, SpotLight = 3;
constexpr double DarkChannel = 0.005;  // a photon with every channel below this is not shot

bool Dark() { return LightColorR < DarkChannel && LightColorG < DarkChannel && LightColorB < DarkChannel; }

// One emitter's fixed values while it shoots.
struct Emitter {
    int n;
    int kind;  // parallel, point or spot; an area-light object counts as 0
    bool area;
    bool useLightMap;
    double position[3];
    float colour[3];
    double spotHalfAngle, spotSoftness;
};

Emitter SetUpEmitter(int n, bool area) {
    const LightRecord& l = LightRecordTable[n];
    Emitter e{};
    e.n = n, e.area = area, e.kind = area ? 0 : LightKind[n];
    e.useLightMap = (e.kind == SpotLight || e.kind == ParallelLight) && ObjectTextureOn != 0 && BitmapLayerTable(0, n).On != 0;
    for (int a = 0; a < 3; ++a) e.position[a] = LightPosition(n, a);
    if (e.kind == SpotLight || e.kind == ParallelLight) {
        CurrentLightDirX = LightDirectionCamera(n, 0);
        CurrentLightDirY = LightDirectionCamera(n, 1);
        CurrentLightDirZ = LightDirectionCamera(n, 2);
    }
    if (e.kind == SpotLight) {
        SpotConeTangent = std::tan(std::min(SpotAngle[n] / 2, 89.9) / RadiansToDegrees);
        e.spotHalfAngle = SpotAngle[n] / 2;
        e.spotSoftness = l.SpotInterpolation;
    }
    e.colour[0] = l.ColorR, e.colour[1] = l.ColorG, e.colour[2] = l.ColorB;
    LightColorR = l.ColorR, LightColorG = l.ColorG, LightColorB = l.ColorB;
    return e;
}

// The start of one photon: its origin, its direction in RayDirX.. and, for a light, the
// direction-map cell; for a spot with a soft edge the angle off its axis in degrees.
void StartPhoton(const Emitter& e, double origin[3], double& offAxis) {
    switch (e.kind) {
    case PointLight:
        std::copy(e.position, e.position + 3, origin);
        RandomUnitDirection();
        DirectionCellOfRay();
        break;
    case SpotLight:
        std::copy(e.position, e.position + 3, origin);
        EmitSpotPhoton();
        DirectionCellOfRay();
        if (e.spotSoftness > 0)
            offAxis = SafeArcCos(RayDirX * CurrentLightDirX + RayDirY * CurrentLightDirY + RayDirZ * CurrentLightDirZ) *
                      RadiansToDegrees;
        break;
    case ParallelLight: EmitParallelPhoton(origin); break;
    default: EmitAreaLightPhoton(e.n, origin); break;
    }
}

// The photon's colour through the light map and a spot's soft edge; false when nothing worth
// a photon is left.
bool ColourPhoton(const Emitter& e, const double origin[3], double offAxis, bool shoot) {
    const auto n = static_cast<std::int16_t>(e.n);
    if (e.kind == SpotLight) {
        if (e.useLightMap) {
            LightProjectionColor(n, origin[0] + RayDirX, origin[1] + RayDirY, origin[2] + RayDirZ);
            if (Dark()) shoot = false;
        } else {
            LightColorR = e.colour[0], LightColorG = e.colour[1], LightColorB = e.colour[2];
        }
        // The colour falls linearly from the inner cone (1 - softness of the half angle) to the edge.
        const double inner = (1 - e.spotSoftness) * e.spotHalfAngle;
        if (shoot && e.spotSoftness > 0 && inner < offAxis && e.spotHalfAngle - inner != 0) {
            const double f = 1 - (offAxis - inner) / (e.spotHalfAngle - inner);
            LightColorR *= f, LightColorG *= f, LightColorB *= f;
            if (Dark()) shoot = false;
        }
    } else if (e.kind == ParallelLight && e.useLightMap) {
        LightProjectionColor(n, CurrentPointX, CurrentPointY, CurrentPointZ);
        if (Dark()) shoot = false;
    }
    return shoot;
}

// The status line of the caustic phase: the first part, " Caustic", the second part and the
// emitter's name. The blank that ends the first part stands before the count of the other line;
// " Caustic" brings its own.
std::string CausticStatusText(const PhotonStatusTexts& texts, const std::string& name) {
    std::string before = texts.before;
    while (!before.empty() && before.back() == ' ') before.pop_back();
    return before + " Caustic" + texts.after + name;
}

int ProgressFigure(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

void ShowShootingProgress(std::int64_t attempts, std::int64_t target, std::int64_t startTicks) {
    if ((CausticPhase & 1) == 0) SetGlobalPhotonLabel(GlobalPhotonCount);
    SetCausticPhotonLabel(CausticPhotonCount);
    SetPhotonProcessingTime(FormatPhotonElapsed((plat::TickCount() - startTicks) / 1000));
    SetPhotonProgressValue(ProgressFigure(std::min(attempts, target)));  // also lets Cancel act
}

}  // namespace

std::string FormatPhotonElapsed(std::int64_t seconds) {
    const auto s = static_cast<std::int32_t>(seconds % 60), m = static_cast<std::int32_t>(seconds / 60 % 60);
    const auto h = static_cast<std::int32_t>(seconds / 3600 % 100);
    return FormatSignedPadded(h, 2) + ":" + FormatSignedPadded(m, 2) + ":" + FormatSignedPadded(s, 2);
}

void ShootPhotonEmitter(int n, bool areaLight, const PhotonStatusTexts& texts, std::int64_t startTicks) {
    CurrentLight = static_cast<std::int16_t>(n);
    EmitterIsAreaLight = areaLight ? 255 : 0;
    const int kind = areaLight ? 0 : LightKind[n];
    if (!areaLight) CreateDirectionMap(kind == ParallelLight ? 400 : 320, kind == ParallelLight ? 400 : 160);
    SeedRandom(99);
    SetPhotonEnergies(n, areaLight);
    const Emitter e = SetUpEmitter(n, areaLight);
    const LightRecord& light = LightRecordTable[n];
    const bool shootsCaustics = (CausticShadowOn & 1) != 0 && light.CausticPhotons != 0;
    const int factor = UsedCausticFactor(n);

    std::int64_t target = light.PhotonCount;  // none at all when 0 or below
    SetPhotonProgressMaximum(ProgressFigure(target));
    SetPhotonProgressStatus(texts.before + std::to_string(target) + texts.after + ObjectName[n]);
    std::int64_t interval = PhotonProgressInterval, attempts = 0, since = 0;
    CausticPhase = 0;
    while (CancelMark != "Q" && attempts < target) {
        ++attempts;
        double origin[3] = {0, 0, 0}, offAxis = 0;
        StartPhoton(e, origin, offAxis);
        bool shoot = true;
        if (areaLight)
            shoot = (CausticPhase & 1) == 0 || AimsAtCausticObject(origin);
        else if (attempts >= DirectionMapFreeAttempts)
            shoot = TestDirectionMap();
        shoot = ColourPhoton(e, origin, offAxis, shoot);
        if (shoot) {
            RayDepth = 0;
            HitObject = static_cast<std::int16_t>(n);
            PhotonBounceCount = 0;
            TracePhoton(true, origin[0], origin[1], origin[2], RayDirX, RayDirY, RayDirZ, 0, LightColorR, LightColorG,
                        LightColorB);
            attempts += PhotonBounceCount;
        }
        if (++since == interval) {
            since = 0;
            ShowShootingProgress(attempts, target, startTicks);
        }
        if ((CausticPhase & 1) == 0 && attempts >= target && shootsCaustics) {
            attempts = 0;
            target = static_cast<std::int64_t>(light.PhotonCount) * (factor - 1);
            CausticPhase = 255;
            interval = factor * PhotonProgressInterval;
            SetPhotonProgressMaximum(ProgressFigure(target));
            SetPhotonProgressStatus(CausticStatusText(texts, ObjectName[n]));
        }
    }
    CausticPhase = 0;
    if (!areaLight) {
        PhotonDirectionMap.Release();
        DirectionMapWidth = DirectionMapHeight = 0;
    }
}
