#pragma once
// The formula surface: the mesh y = f(x, z) over a square-spaced grid of x and z, centred on
// the origin, scaled down when it passes the world limit, optionally fitted to the viewports,
// and registered like every new object.
#include <cstdint>

// ---- Settings, kept while the program runs ----
inline std::int16_t FormulaGridX = 5;    // grid points along x, 2..999
inline std::int16_t FormulaGridZ = 5;    // grid points along z, 2..999
inline double FormulaStart = 0;          // first x and first z, -WorldLimit..WorldLimit
inline double FormulaStep = 1;           // spacing along x and z, 0.01..100
inline std::int16_t FormulaFitView = 1;  // scale the new object to fit the viewports

// Set while the mesh is built: the name box of the new object comes over the dialog.
inline std::uint8_t FormulaBuildActive = 0;

inline constexpr int FormulaGridMin = 2, FormulaGridMax = 999;
inline constexpr double FormulaStepMin = 0.01, FormulaStepMax = 100;

// The settings' start values.
void SetFormulaSurfaceDefaults();

// Builds the surface of the current formula as object ObjectCount + 1 (the caller has made
// room for FormulaGridX x FormulaGridZ points). An incomplete formula (144 line 2), one with
// 20 or more numbers (144 line 1) or with more operations than the work registers hold (144
// line 3) builds nothing. Open parentheses are closed first and stay in the formula. Queues
// 145 when an evaluation was invalid and 146 when the surface was scaled down. Afterwards the
// registers are 0 and the number count is what it was.
void BuildFormulaSurface();
