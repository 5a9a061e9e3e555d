#pragma once
// Values of the object generators that start-up sets: profile editor,
// extrusion and lathe, 3-D text, patch surfaces, landscapes.
#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"

inline std::int16_t TemplateWorkPointLimit = 999;  // points of one profile contour
inline std::int16_t ProfileContourLimit = 300;     // contours of the profile editor
inline std::uint8_t ProfileSplineSteps = 5;  // steps given to new spline points, 3..255
inline std::int32_t ProfilePointCount = 0;
inline std::int32_t ProfileRangeStart = 0;
inline std::int32_t ProfileCurrentPoint = 0;
inline std::int16_t ExtrudeSteps = 0;
inline double ExtrudeDepth = 0;
inline double PathScale = 0;
inline double ExtrudeTwist = 0;
inline std::int16_t LatheSteps = 0;
inline double LatheAngle = 0;  // degrees

// Counts and switches of a profile editor mode, entries 0..11 (generators/profile_staging.h).
using ProfileModeRecord = std::vector<std::int16_t>;

// Profile tables [0..1599]: 999 points of a contour plus 2 x 300.
inline std::vector<double> ProfileX, ProfileY, TemplateX, TemplateY, TemplateCopyX, TemplateCopyY;
inline std::vector<std::uint8_t> ProfileLineFlags, TemplateLineFlags, ProfileSplineFlags, TemplateSplineFlags;
inline Table<std::uint8_t, 2> TemplateCopyFlags, ExtrudeModeProfileFlags, LatheModeProfileFlags;  // [0..1599, 0..1]
inline Table<double, 2> ExtrudeModeProfile, LatheModeProfile, BevelProfilePoints;                 // [0..1599, 0..1]
inline std::vector<std::int16_t> ContourFirstPoint, ContourLastPoint;                // [0..300]
inline std::vector<std::int16_t> TemplateCopyContourFirst, TemplateCopyContourLast;  // [0..300]
inline std::vector<std::int16_t> ExtrudeModeContourFirst, ExtrudeModeContourLast;    // [0..300]
inline std::vector<std::int16_t> LatheModeContourFirst, LatheModeContourLast;        // [0..300]
inline ProfileModeRecord ExtrudeModeState, LatheModeState;                           // [0..11]
// The formula's value registers (generators/formula_input.h): 1 x, 2 z, 11..29 the numbers,
// 30..99 the intermediate results.
inline std::vector<double> CalculatorRegister;  // [0..100]

// 3-D text.
inline std::string TextObjectString;
inline std::int32_t TextFontPointSize = 0;
inline std::int32_t TextFontHeight = 0;  // pixels, negated as a font record stores it
inline std::int32_t TextFontWeight = 0;
inline std::string TextFontFace;
inline std::uint8_t TextFontItalic = 0;                     // the chooser's italic style
inline std::int32_t TextSplineSteps = 3;                    // sample points per quadratic outline segment, 1..9
inline std::int32_t TextBevelPercent = 10;                  // depth of each bevel in percent of the text depth, 1..25
inline std::int16_t TextBevelFront = 0, TextBevelBack = 0;  // bevels at the front and back face
inline std::int16_t TextShowPoints = 1;                     // the preview marks every outline point

// Patch surfaces.
inline std::int16_t NurbsMaxSubdivision = 0;
// The patch dialog's settings, kept while the program runs.
inline std::int16_t NurbsDialogColumns = 4;     // U, 3..20
inline std::int16_t NurbsDialogRows = 4;        // V, 3..20
inline std::int16_t NurbsDialogResolution = 2;  // s, 0..NurbsMaxSubdivision
inline std::uint8_t NurbsDialogClosed = 0;      // 1: closed along U

// Landscapes: the undo files of the landscape editor (its state: generators/landscape_state.h).
inline std::vector<std::string> LandscapeUndoFiles;  // [0..10]

// The landscape editor's overlay and brush state over its preview.
inline std::uint8_t BrushOutlineShown = 0;
inline std::uint8_t HeightReadoutShown = 0;
inline std::uint8_t LandscapeBrushActive = 0;
