#pragma once
// Following one photon through the scene: at every surface it meets it is reflected,
// transmitted (refracted through objects that focus caustics while caustics are shot), stored
// where it lands on a diffuse surface, bounced on diffusely or absorbed, by Russian roulette on
// the surface's shares. A path is a chain: at most one photon goes on from each surface.
#include <cstdint>

// Diffuse bounces of the photon being traced; the shooting budget counts them.
inline thread_local std::int32_t PhotonBounceCount = 0;

// The photon from (ox, oy, oz) along the unit (dx, dy, dz), having travelled `distance`, with
// the power (pr, pg, pb). `caustic` is set while the photon has met nothing but specular
// surfaces of objects that focus caustics. RayDepth counts the surfaces met (the caller sets it
// to 0 at the light, HitObject to the emitter); the 25th surface ends the path.
void TracePhoton(bool caustic, double ox, double oy, double oz, double dx, double dy, double dz, double distance,
                 double pr, double pg, double pb);
