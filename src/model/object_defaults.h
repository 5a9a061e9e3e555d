#pragma once
// The defaults of a new object: every per-object column outside the mesh itself.

#include <cstdint>

#include "model/material_records.h"

// Values that steer the defaults; creators set them around the call and clear them after.
inline int16_t NewObjectKind = 0;          // kind of the object being made
inline int16_t FireLampMode = 0;           // 1 while a fire object and its lamp are made
inline uint8_t HelperObjectBuild = 0;      // the helper object is being made
inline uint8_t MaterialFileLoad = 0;       // a material file is read into an existing object
inline uint8_t CreatingFromFile = 0;       // file readers create objects
inline uint8_t AlternateLightDefaults = 0; // the material editor builds its preview scene

// Start-up values that the defaults copy: material colours (red, green, blue, 0..1) and
// the colour ranges of a new material and of a fire material.
inline double DefaultMaterialColor1[3] = {1.0, 1.0, 1.0};
inline double DefaultMaterialColor2[3] = {0.5, 0.5, 0.5};
inline ColorMapRecord DefaultColorMap = {
    {{4, 255, 64, 64}, {25, 64, 255, 64}, {75, 64, 64, 255}, {100, 255, 64, 64}}};
inline ColorMapRecord DefaultFireColorMap = {{{6, 255, 255, 255},
                                              {20, 255, 255, 164},
                                              {34, 255, 235, 128},
                                              {54, 255, 0, 0},
                                              {80, 128, 0, 0},
                                              {100, 0, 0, 0}}};

// How InitNewObject was reached.
enum NewObjectType : int {
    NewObjectByProgram = 0,   // through FinishNewObject
    NewObjectByReader = 1,    // the project reader, or the material editor's work slot 0
    NewObjectByImporter = 11, // the 3DS, RAW and DXF importers
};

// Sets every default of object ObjectCount.
void InitNewObject(int type);
// The material defaults of object n.
void InitObjectMaterial(int n);
// The three landscape colour layers of object n.
void InitLandscapeLayers(int n);
// Bitmap layer `layer` (0..11) of object n.
void InitBitmapLayer(int layer, int n);
