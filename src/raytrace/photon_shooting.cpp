#include "raytrace/photon_shooting.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "platform/sys/clock.h"
#include "raytrace/light_projection.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_emission.h"
#include "raytrace/photon_progress.h"
#include "raytrace/photon_records.h"
#include "raytrace/photon_store.h"
#include "raytrace/photon_trace.h"
#include "raytrace/ray_state.h"
#include "raytrace/ray_thread_state.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/row_workers.h"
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

// The status line of the phase CausticPhase names.
std::string StatusText(const PhotonStatusTexts& texts, int n, std::int64_t target) {
    if (CausticPhase & 1) return CausticStatusText(texts, ObjectName[n]);
    return texts.before + std::to_string(target) + texts.after + ObjectName[n];
}

int ProgressFigure(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

void ShowShootingProgress(std::int64_t attempts, std::int64_t target, std::int64_t startTicks) {
    if ((CausticPhase & 1) == 0) SetGlobalPhotonLabel(GlobalPhotonCount);
    SetCausticPhotonLabel(CausticPhotonCount);
    SetPhotonProcessingTime(FormatPhotonElapsed((plat::TickCount() - startTicks) / 1000));
    SetPhotonProgressValue(ProgressFigure(std::min(attempts, target)));  // also lets Cancel act
}

// What shooting reports to, and asks, whoever runs it.
struct EmitterWatch {
    virtual bool Stopped() = 0;
    // A phase starts (CausticPhase tells which) with this target of attempts.
    virtual void Phase(std::int64_t target) = 0;
    virtual void Progress(std::int64_t attempts, std::int64_t target) = 0;
};

// Shoots emitter n, whose energies are set, from a fresh generator.
void ShootEmitterPhotons(int n, bool areaLight, EmitterWatch& watch) {
    CurrentLight = static_cast<std::int16_t>(n);
    EmitterIsAreaLight = areaLight ? 255 : 0;
    const int kind = areaLight ? 0 : LightKind[n];
    if (!areaLight) CreateDirectionMap(kind == ParallelLight ? 400 : 320, kind == ParallelLight ? 400 : 160);
    PhotonRandom->Seed(99);
    const Emitter e = SetUpEmitter(n, areaLight);
    const LightRecord& light = LightRecordTable[n];
    const bool shootsCaustics = (CausticShadowOn & 1) != 0 && light.CausticPhotons != 0;
    const int factor = UsedCausticFactor(n);

    std::int64_t target = light.PhotonCount;  // none at all when 0 or below
    CausticPhase = 0;
    watch.Phase(target);
    std::int64_t interval = PhotonProgressInterval, attempts = 0, since = 0;
    while (!watch.Stopped() && attempts < target) {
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
            watch.Progress(attempts, target);
        }
        if ((CausticPhase & 1) == 0 && attempts >= target && shootsCaustics) {
            attempts = 0;
            target = static_cast<std::int64_t>(light.PhotonCount) * (factor - 1);
            CausticPhase = 255;
            interval = factor * PhotonProgressInterval;
            watch.Phase(target);
        }
    }
    CausticPhase = 0;
    if (!areaLight) {
        PhotonDirectionMap.Release();
        DirectionMapWidth = DirectionMapHeight = 0;
    }
}

// The shooting on the thread that runs the picture: the progress form follows it, and its
// Cancel button stops it at the next attempt.
class MainThreadWatch : public EmitterWatch {
public:
    MainThreadWatch(const PhotonStatusTexts& texts, std::int64_t startTicks, int n)
        : texts_(texts), startTicks_(startTicks), n_(n) {}
    bool Stopped() override { return CancelMark == "Q"; }
    void Phase(std::int64_t target) override {
        SetPhotonProgressMaximum(ProgressFigure(target));
        SetPhotonProgressStatus(StatusText(texts_, n_, target));
    }
    void Progress(std::int64_t attempts, std::int64_t target) override {
        ShowShootingProgress(attempts, target, startTicks_);
    }

private:
    const PhotonStatusTexts& texts_;
    std::int64_t startTicks_;
    int n_;
};

// One step of an emitter shot on a worker, as the thread that shows the progress replays it: a
// phase that starts, a progress refresh or the end, with the photons stored since the step
// before.
struct ShotStep {
    enum Kind { Phase, Progress, End } kind = End;
    std::int64_t attempts = 0, target = 0;
    std::uint8_t causticPhase = 0;
    PhotonBatch photons;
};

// The steps of one emitter, handed from its worker to the thread that replays them.
class ShotSteps {
public:
    void Put(ShotStep&& step) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            steps_.push_back(std::move(step));
        }
        ready_.notify_one();
    }
    // The next step, waiting at most `milliseconds` for it.
    std::optional<ShotStep> Take(int milliseconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!ready_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !steps_.empty(); }))
            return std::nullopt;
        ShotStep step = std::move(steps_.front());
        steps_.pop_front();
        return step;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<ShotStep> steps_;
};

// A worker's shooting: its photons go into a batch that each step hands on; it stops when the
// workers are stopped.
class WorkerWatch : public EmitterWatch {
public:
    WorkerWatch(ShotSteps& steps, const RowWorkers& workers) : steps_(steps), workers_(workers) {
        PhotonBatchSink = &pending_;
    }
    ~WorkerWatch() { PhotonBatchSink = nullptr; }
    bool Stopped() override { return workers_.Stopping(); }
    void Phase(std::int64_t target) override { Step(ShotStep::Phase, 0, target); }
    void Progress(std::int64_t attempts, std::int64_t target) override { Step(ShotStep::Progress, attempts, target); }
    void End() { Step(ShotStep::End, 0, 0); }

private:
    void Step(ShotStep::Kind kind, std::int64_t attempts, std::int64_t target) {
        ShotStep step;
        step.kind = kind, step.attempts = attempts, step.target = target, step.causticPhase = CausticPhase;
        step.photons = std::exchange(pending_, PhotonBatch{});
        steps_.Put(std::move(step));
    }

    ShotSteps& steps_;
    const RowWorkers& workers_;
    PhotonBatch pending_;
};

// Replays the steps of emitter e on this thread: appends their photons to the maps and shows the
// progress form as shooting on this thread would at the same steps, so that Cancel acts at the
// same places. False after a stop (Cancel, a full map, a failed worker).
bool ReplayEmitter(const PhotonEmitter& e, ShotSteps& steps, const RowWorkers& workers, const PhotonStatusTexts& texts,
                   std::int64_t startTicks) {
    MainThreadWatch watch(texts, startTicks, e.n);
    for (;;) {
        std::optional<ShotStep> step = steps.Take(20);
        if (!step) {
            if (workers.Stopping()) return false;
            continue;
        }
        if (!AppendPhotonBatch(step->photons)) return false;
        if (step->kind == ShotStep::End) return true;
        const std::uint8_t phase = CausticPhase;
        CausticPhase = step->causticPhase;
        if (step->kind == ShotStep::Phase)
            watch.Phase(step->target);
        else
            watch.Progress(step->attempts, step->target);
        CausticPhase = phase;
        if (watch.Stopped()) return false;
    }
}

// The emitters shot on `threads` threads, each from its own generator; this thread appends their
// photons to the maps in the emitters' order, so that the maps hold record for record what
// shooting them one after another stores, and keeps the progress form and its Cancel button.
void ShootSideBySide(const std::vector<PhotonEmitter>& emitters, int threads, const PhotonStatusTexts& texts,
                     std::int64_t startTicks) {
    const std::size_t count = emitters.size();
    for (const PhotonEmitter& e : emitters) SetPhotonEnergies(e.n, e.areaLight);
    std::vector<SeedableRandom> generators(count);
    std::vector<ShotSteps> steps(count);
    std::vector<RayCounts> counts(static_cast<std::size_t>(threads));
    std::vector<char> started(static_cast<std::size_t>(threads), 0);
    const RayThreadStatePointer rayState = TakeRayThreadState();
    std::vector<int> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<int>(i);
    RowWorkers workers;
    workers.Start(order, threads, [&](int i, int worker) {
        const auto w = static_cast<std::size_t>(worker);
        const auto k = static_cast<std::size_t>(i);
        if (!started[w]) {
            GiveRayThreadState(*rayState);
            TakeRayCounts();
            started[w] = 1;
        }
        PhotonRandom = &generators[k];
        WorkerWatch watch(steps[k], workers);
        ShootEmitterPhotons(emitters[k].n, emitters[k].areaLight, watch);
        PhotonRandom = &SharedRandom;
        counts[w] += TakeRayCounts();
        watch.End();
    });
    for (std::size_t k = 0; k < count; ++k) {
        if (!ReplayEmitter(emitters[k], steps[k], workers, texts, startTicks)) break;
        SharedRandom = generators[k];
    }
    workers.Stop();
    workers.Join();
    for (const RayCounts& c : counts) AddRayCounts(c);
}

}  // namespace

std::string FormatPhotonElapsed(std::int64_t seconds) {
    const auto s = static_cast<std::int32_t>(seconds % 60), m = static_cast<std::int32_t>(seconds / 60 % 60);
    const auto h = static_cast<std::int32_t>(seconds / 3600 % 100);
    return FormatSignedPadded(h, 2) + ":" + FormatSignedPadded(m, 2) + ":" + FormatSignedPadded(s, 2);
}

void ShootPhotonEmitter(int n, bool areaLight, const PhotonStatusTexts& texts, std::int64_t startTicks) {
    SetPhotonEnergies(n, areaLight);
    MainThreadWatch watch(texts, startTicks, n);
    ShootEmitterPhotons(n, areaLight, watch);
}

void ShootPhotonEmitters(const std::vector<PhotonEmitter>& emitters, const PhotonStatusTexts& texts,
                         std::int64_t startTicks) {
    const int threads = std::min<int>(RenderThreadCount(), static_cast<int>(emitters.size()));
    if (threads < 2 || CancelMark == "Q") {
        for (const PhotonEmitter& e : emitters) {
            ShootPhotonEmitter(e.n, e.areaLight, texts, startTicks);
            if (CancelMark == "Q") break;
        }
        return;
    }
    ShootSideBySide(emitters, threads, texts, startTicks);
}
