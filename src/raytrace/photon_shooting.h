#pragma once
// Shooting the photons of one emitter: a light that is on (parallel, point or spot) or an
// area-light object. Each emitter starts the random generator afresh, so its photons do not
// depend on the emitters before it.
#include <cstdint>
#include <string>
#include <vector>

// The status line's two parts around the photon target (lines 2 and 3 of the progress texts).
struct PhotonStatusTexts {
    std::string before, after;
};

// Attempts between two refreshes of the progress form (times the caustic factor while shooting
// caustics); the form's Cancel button can act only then.
constexpr int PhotonProgressInterval = 2500;
// Attempts of a light after which directions that went nowhere are skipped.
constexpr int DirectionMapFreeAttempts = 10000;

// Shoots emitter n's PhotonCount attempts (skipped ones and diffuse bounces included), then,
// when caustics are shot and the light asks for them, PhotonCount x (CausticPhotonFactor - 1)
// more into the caustic map only. Stops at the next attempt once CancelMark is "Q". The
// progress shows the elapsed time since `startTicks`.
void ShootPhotonEmitter(int n, bool areaLight, const PhotonStatusTexts& texts, std::int64_t startTicks);

// An emitter that takes part: a light's number, or an area-light object's.
struct PhotonEmitter {
    int n;
    bool areaLight;
};
// Shoots the emitters in their order, as ShootPhotonEmitter one after another would, up to and
// including the one that sees a stop request. With more than one emitter and more than one
// render thread (RenderThreadCount) they are shot side by side on the render threads, and this
// thread replays their photons and progress refreshes in the emitters' order: the maps hold the
// same records as on one thread (a full map stops at the same record), the progress form shows
// the same refreshes, and Cancel keeps the photons stored up to the refresh it came at.
void ShootPhotonEmitters(const std::vector<PhotonEmitter>& emitters, const PhotonStatusTexts& texts,
                         std::int64_t startTicks);

// Whole seconds as "hh:mm:ss", the hours modulo 100.
std::string FormatPhotonElapsed(std::int64_t seconds);
