#pragma once
// The program's own generator: a linear congruential generator with fixed constants, so its
// sequences repeat exactly. The global state serves the precipitation and the landscape cracks;
// each particle system draws from a state of its own. Callers that need another sequence of
// their own keep a copy of the state and load it into RandomState around their draws.
#include <cstdint>
#include <memory>

#include "model/seeded_random.h"

inline constexpr std::int32_t RandomModulus = 1771875;
// The state x, 0..RandomModulus - 1.
inline std::int32_t RandomState = 0;
// x = (x 2416 + 374441) mod 1771875; returns x / 1771875, in 0..1 with 1 excluded.
double NextRandom();
// The same step on ParticleSeed[s] (animation/animation_settings.h), the state of particle
// system s; RandomState is left alone.
double NextParticleRandom(int s);

// The luminous objects' points drawn while the ray tracer works a picture's rows: each row draws
// from a stream of its own, started from the row's number, so that a row is lit the same on
// whichever thread traces it and in whatever order the rows are traced. Outside a row (the
// scan-line renderer, the previews' other passes) the draws come from the shared generator
// (model/seeded_random.h) as before.
void StartRowRandom(int row);
// Back to the shared generator on this thread.
void EndRowRandom();
// An integer 0..n - 1 (n >= 1) from this thread's row stream, or the shared generator outside a row.
std::uint32_t LuminousPointBelow(std::uint32_t n);
// A row's stream put aside while its thread draws for other rows. The stream (some 5 KB) is held
// apart, so that an exchange moves a pointer rather than the generator: anti-aliased rows on
// several threads put their rows aside thousands of times a picture.
struct RowRandomPlace {
    std::unique_ptr<SeedableRandom> stream;  // none until a row's stream is put here
    bool started = false;
};
// Exchanges this thread's row stream with `place`.
void SwapRowRandom(RowRandomPlace& place);
