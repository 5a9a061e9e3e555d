#pragma once
// Per-object columns that the other parts of the program keep beside the scene
// tables: patch sizes, kinematics, deformer, material, lights, animation,
// rendering, viewport drawing and exchange formats. Like the scene tables they
// are indexed by object number (slots 0..MaxObjects, slot 0 holding no object)
// and dimensioned once at start-up by DimObjectColumns; the bounds below are
// the inclusive upper bounds of every index in order.
#include <cstdint>
#include <string>
#include <vector>

#include "model/deformer_record.h"
#include "model/light_records.h"
#include "model/material_records.h"
#include "model/nurbs_record.h"
#include "model/table.h"

// ---- Patch surfaces ----
inline std::vector<NurbsRecord> NurbsRecordTable;  // [0..5000]

// ---- Kinematics ----
inline Table<double, 2> JointAngles;        // [0..5000, 0..2]
inline Table<double, 2> JointLimits;        // [0..5000, 0..5] min and max per axis, degrees
inline std::vector<std::int16_t> JointLocked;  // [0..5000]

// ---- Deformer ----
inline std::vector<DeformerRecord> DeformerRecordTable;  // [0..5000]

// ---- Material ----
inline std::vector<double> MaterialColor1R, MaterialColor1G, MaterialColor1B;  // [0..5000], 0..1
inline std::vector<double> MaterialColor2R, MaterialColor2G, MaterialColor2B;  // [0..5000], 0..1
inline std::vector<SurfaceRecord> SurfaceRecordTable;   // [0..5000]
inline std::vector<ColorMapRecord> TextureColorMap;     // [0..5000]
inline std::vector<std::int16_t> TextureOn;             // [0..5000]
inline std::vector<HaloRecord> HaloRecordTable;         // [0..5000]
inline std::vector<WaveRecord> WaveRecordTable;         // [0..5000]
// [0..5000, 0..3]: 0 reference object, 1 pattern, 2 noise on, 3 sine on.
inline Table<std::int16_t, 2> TexturePattern;
inline Table<double, 2> TextureParams;                  // [0..5000, 0..11]
inline std::vector<double> TextureScale;                // [0..5000]
inline Table<LandscapeLayerRecord, 2> LandscapeLayerTable;  // [0..5000, 0..2]
// [layer 0..12, 0..5000, entry 0..3, axis 0..2]: entry 0 the origin of the
// texture space of layer 0 (material texture) or bitmap layer k (layer k),
// entries 1..3 its X, Y and Z axis directions.
inline Table<double, 4> TextureLayerFrames;
inline Table<BitmapLayerRecord, 2> BitmapLayerTable;    // [layer 0..11, 0..5000]
inline Table<std::string, 2> BitmapLayerFile;           // [layer 0..11, 0..5000]
inline Table<std::string, 2> BitmapLayerAlphaFile;      // [layer 0..11, 0..5000]

// ---- Lights ----
inline std::vector<LightRecord> LightRecordTable;       // [0..5000]
inline std::int16_t LightCount = 0;
inline std::vector<std::int16_t> LightList;             // [1..LightCount] light objects, ascending
inline std::vector<std::int16_t> LightOn;               // [0..5000]
inline std::vector<std::int16_t> LightKind;             // [0..5000] 0 ambient, 1 parallel, 2 point, 3 spot
inline std::vector<std::int16_t> LuminousObjectList;    // [0..5000]
inline std::vector<double> LightDirectionAngle1;        // [0..5000] elevation, degrees
inline std::vector<double> LightDirectionAngle2;        // [0..5000] azimuth, degrees
inline std::vector<double> SpotAngle;                   // [0..5000] degrees
inline Table<double, 2> LightDirectionVector;           // [0..5000, 0..2]
inline Table<std::uint8_t, 2> LightSpots;               // [0..5000, 0..3]
// Camera-space position and unit direction (in which it shines) of each light for
// the frame being drawn or rendered. [0..5000, 0..2]
inline Table<double, 2> LightPosition;
inline Table<double, 2> LightDirectionCamera;

// ---- Animation ----
inline Table<double, 3> ObjectAnimRotation;     // [0..5000, 0..2, 0..2]
inline Table<double, 2> ObjectAnimTranslation;  // [0..5000, 0..2]
inline Table<double, 2> AnimLinkVectorA;        // [0..5000, 0..2]
inline Table<double, 2> AnimLinkVectorB;        // [0..5000, 0..2]
inline Table<double, 3> AnimBoneFrame;          // [0..5000, 0..3, 0..2]
inline Table<double, 3> ParticleFrame;          // [0..5000, 0..3, 0..2]
// [0..5000, 0..3]: the four mark bits of the hierarchy and bone passes.
inline Table<std::uint8_t, 2> AnimMarkBits;
inline std::vector<std::int16_t> AnimEditorRowObject;  // [0..5003]

// ---- Render control ----
inline std::vector<std::uint8_t> RenderRelevantObject;  // [0..5000]
inline std::vector<std::uint8_t> ParticleCopyFlag;      // [0..5000]

// ---- Shading and textures (rebuilt for each render) ----
inline Table<float, 2> ObjectRandomTable;         // [0..5000, 0..255]
inline Table<double, 3> TextureAxes;              // [0..12, 0..5000, 0..17]
inline Table<std::int16_t, 2> LoadedBitmapWidth;  // [0..11, 0..5000]
inline Table<std::int16_t, 2> LoadedBitmapHeight; // [0..11, 0..5000]
inline Table<std::int32_t, 2> LoadedBitmapPixels; // [0..11, 0..5000] handle of the loaded picture

// ---- Ray tracer (rebuilt for each render) ----
inline Table<double, 2> AnalyticConstants;        // [0..5000, 0..10]
inline Table<double, 3> ObjectBoxCorners;         // [0..5000, 0..3, 0..2]
inline Table<double, 2> BoxPlaneNormalX;          // [0..5000, 0..2]
inline Table<double, 2> BoxPlaneNormalY;          // [0..5000, 0..2]
inline Table<double, 2> BoxPlaneNormalZ;          // [0..5000, 0..2]
inline Table<double, 2> BoxPlaneD;                // [0..5000, 0..5]
inline Table<double, 3> SectorPlanes;             // [0..5000, 0..8, 0..3]
inline std::vector<std::uint64_t> MeshSectorMask;     // [0..5000]
inline std::vector<std::uint64_t> MeshSectorRayMask;  // [0..5000]
inline Table<std::int32_t, 2> MeshSectorLists;    // [0..5000, 0..65]
inline std::vector<double> ObjectBoundRadius2;    // [0..5000]
inline Table<std::int32_t, 2> ShadowCacheFacet;   // [0..5000, 0..50]
inline Table<std::int16_t, 2> ShadowCacheObject;  // [0..5000, 0..50]

// ---- Viewport drawing ----
inline std::vector<std::uint8_t> ObjectFrustumCode;   // [0..5000]
inline std::vector<std::uint8_t> ObjectVisibleSaved;  // [0..5000]

// ---- Exchange formats ----
inline std::vector<std::string> ExchangeObjectName;  // [0..5000]
inline std::vector<std::int16_t> ImportLayerColor;   // [0..5000]

// Dimensions every column above with its fixed bounds, all elements zero or
// empty, and sets LightCount to 0.
void DimObjectColumns();
