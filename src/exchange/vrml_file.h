#pragma once
// VRML 2.0 worlds: the objects visible in the current object group as Shapes of indexed face
// sets with their materials, colour bitmap layers as image textures with coordinates sampled by
// the point shading at the corners, lights as directional, point and spot lights, the sky as a
// Background with an optional ground colour, the atmosphere as Fog, and linked objects inside
// Anchors. Coordinates are the scene's divided by 100 with z mirrored. Lines end in CR LF;
// texts are written in UTF-8 as the header declares.
#include <cstdint>
#include <string>

// The options of the export dialog, kept while the program runs.
inline std::int16_t VrmlHeadlightOn = 0;
inline std::int16_t VrmlGroundOn = 0;
inline double VrmlGroundColorR = 0.5, VrmlGroundColorG = 0.5, VrmlGroundColorB = 0;
// The ambient light's intensity for the materials of one export; 0 without an ambient light.
inline double VrmlAmbientIntensity = 0;

// Writes the world at CurrentFilePath.
// Ground planes go out no larger than the rest of the scene (exchange/export_planes.h).
void WriteVrmlFile();
void WriteVrmlBackground();
void WriteVrmlObjectShapes(int o);
// The face set of o's facets whose mark is `mark` (0 untextured, L + 1 textured by layer L).
void WriteVrmlFaceSet(int o, bool textured, int mark, bool solid);
void WriteVrmlAppearance(int o, bool textured, int layer);
// kind: 1 directional, 2 point, 3 spot.
void WriteVrmlLight(int c, int kind);

// The text as a VRML string: in double quotes, with `"` and `\` escaped by a `\`.
std::string VrmlStringText(const std::string& text);
