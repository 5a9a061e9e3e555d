// Writes the seeds of the fuzzing corpora with the program's own writers: fuzz_seed DIR makes
// DIR/bmp, DIR/jpg, DIR/png, DIR/pcx and DIR/tga with pictures, DIR/qvo with projects, DIR/qvs
// with backgrounds, DIR/qvf with landscapes, DIR/qvc with colour maps, DIR/mat with materials,
// DIR/raw
// with RAW exports of the seed scenes and a few hand-made RAW files, DIR/tmp with profile
// templates, DIR/ptl with particle-system files, DIR/3ds with 3DS exports of the seed scenes and
// a few files of the chunk writer of the tests, and DIR/dxf with hand-made DXF files of every
// entity kind the importer reads and DXF exports of the seed scenes, DIR/anmclp with key
// clipboards and DIR/anmundo with an animation editor's undo step of a small keyed scene.
#include "../tests/exchange/chunks_3ds.h"
#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/anim_undo.h"
#include "animation/editor/key_clipboard.h"
#include "animation/particle_tables.h"
#include "animation/particles/particle_system_file.h"
#include "animation/track_services.h"
#include "environment/background_library.h"
#include "environment/light_defaults.h"
#include "environment/light_objects.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "exchange/dxf/dxf_export.h"
#include "exchange/file_3ds.h"
#include "exchange/raw_file.h"
#include "generators/generator_defaults.h"
#include "generators/generator_settings.h"
#include "generators/landscape_file.h"
#include "generators/landscape_generation.h"
#include "generators/landscape_state.h"
#include "generators/profile_buffers.h"
#include "generators/template_file.h"
#include "fuzz_program.h"
#include "key_files_fuzz_scene.h"
#include "materials/color_map_file.h"
#include "materials/material_editor_state.h"
#include "materials/material_file.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/image/imaging.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/particle_block.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "tools/tool_settings.h"
#include "viewport/viewport_defaults.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Writes the bytes as the whole file; false when it cannot be written.
bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    // Keeps the result of the write so that the file is closed in either case. fclose writes out
    // what stdio still buffers, so a full disk may show only there, and both results must be good.
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && whole;
}

// The name does two jobs: Pixels picks the pattern by it, and main builds the file name from it. A
// new name that Pixels doesn't know gets the striped pattern.
struct Seed {
    const char* name;
    int width, height;
};

// Small pictures of different shapes: flat, striped, a gradient and noise, so that runs,
// literal data and odd row lengths all appear.
const Seed kSeeds[] = {{"dot", 1, 1}, {"stripes", 7, 5}, {"gradient", 16, 16}, {"noise", 33, 17}, {"wide", 70, 3}};

// Returns the picture as RGB rows from the top of the loop down, three bytes a pixel and no
// padding between rows. An odd width such as 7 gives rows of 21 bytes, which leaves any row
// padding to the format's writer.
std::vector<std::uint8_t> Pixels(const Seed& s) {
    std::vector<std::uint8_t> rgb(std::size_t(s.width) * s.height * 3);
    std::uint32_t state = 12345;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * s.width + x) * 3];
            // The generator starts from a fixed state and steps once a pixel, so the noise is the
            // same on every run and the seed files stay comparable. The unsigned arithmetic wraps
            // at 32 bits by design.
            state = state * 1103515245u + 12345u;
            const std::string_view n = s.name;
            if (n == "noise") {
                // The lowest eight bits of the state are left out: in a generator of this kind,
                // with a power of two as its modulus, the low bits repeat after a short period.
                p[0] = static_cast<std::uint8_t>(state >> 24);
                p[1] = static_cast<std::uint8_t>(state >> 16);
                p[2] = static_cast<std::uint8_t>(state >> 8);
            } else if (n == "gradient" || n == "wide") {
                // Dividing by the size and not by the size less one keeps the 1-pixel case
                // defined, at the price of never reaching 255: at width 16 the last column gets 15
                // * 255 / 16 = 239.
                p[0] = static_cast<std::uint8_t>(x * 255 / s.width);
                p[1] = static_cast<std::uint8_t>(y * 255 / s.height);
                p[2] = 128;
            } else {
                // Odd columns get full red and odd rows full green, so neighbouring pixels differ
                // in both directions. The 1 x 1 picture has just the even case and becomes (0, 0,
                // 40).
                p[0] = (x & 1) * 255;
                p[1] = (y & 1) * 255;
                p[2] = 40;
            }
        }
    return rgb;
}

// Writes one picture through the platform's encoder. JPG has its own call, whose last argument
// changes with quality: the two qualities main uses, 20 and 90, fall on either side of 50 and so
// take both values.
bool Write(const std::filesystem::path& path, plat::ImageFormat format, const Seed& s, int quality) {
    std::vector<std::uint8_t> rgb = Pixels(s);
    plat::ImageDest* dest = plat::ISOpenFileDest(path.string());
    if (!dest) return false;
    int ok = format == plat::ImageFormat::Jpg
                 ? plat::ISWriteRGBToJPG(dest, rgb.data(), s.width, s.height, quality, quality > 50)
                 : plat::ISWriteRGB(dest, format, rgb.data(), s.width, s.height, quality);
    // ISCloseDest stands first so that the destination is closed even when the encoder failed;
    // with the operands swapped, a failed write would skip the close.
    return plat::ISCloseDest(dest) && ok;
}

// The cube keyed on every track, a sky key, two particle systems and settings away from their
// defaults.
void AnimateScene(int cube) {
    // The key tables count objects from 0 while the object tables count from 1, so object `cube`
    // has its keys in row cube - 1. The background below is shifted the same way.
    const int r = cube - 1;
    AnimFrameCount = AnimEndFrame = 40;
    for (int t = 0; t <= 6; ++t) {
        TrackKeyCount(r, t) = 2;
        for (int k = 1; k <= 2; ++k) {
            // The track number shifts the frames so that no two tracks share their key frames in
            // step: track 0 has keys at 10 and 20, track 6 at 16 and 26. All stay inside the 40
            // frames set above and rise within a track.
            KeyFrame(k, r, t) = 10 * k + t;
            KeyAcceleration(k, r, t, 0) = static_cast<std::int16_t>(25 * k);
            // This line and the three after it don't depend on t, so the seven passes store the
            // same values again. Key 1 gets position 1 and scale 2, key 2 position 2 and scale 3.
            KeyPosition(k, r, 0) = k;
            KeyScale(k, r, 1) = 1 + k;
            KeyDeformData(k, r, 2) = 1;
            KeyMaterialBytes(k, r, 29) = 200;
        }
    }
    KeyBsplineOn(1, r) = 1;
    KeyOff(2, r) = 0;
    const int sky = BackgroundObject - 1;
    TrackKeyCount(sky, 3) = 1;
    KeyFrame(1, sky, 3) = 20;
    KeyBackgroundColorMap(1, 0) = 2;
    KeyBackgroundColorMap(1, 4) = 100;
    ParticleSystemCount = 2;
    for (int s = 1; s <= 2; ++s) {
        InitParticleSystem(s);
        ParticleNo[s] = 50 * s;
        ParticleTurbulenceOn[s] = 1;
    }
    // System 1 alone is tied to the cube; system 2 keeps the reference InitParticleSystem gave it,
    // so the saved scene holds two systems with different contents. The particle tables count from
    // 1, and the reference is an object number, not a key row.
    ParticleRefObject[1] = static_cast<std::int16_t>(cube);
    ShadowOn = SoftShadowOn = 1;
    ShadeMode = 2;
    ImageWidth = 320;
    ObjectGroup = 2;
    ViewPanX = 5;
}

// A unit cube at x offset dx, linked under the row above it when `child`.
int AddCube(const char* name, double dx, bool child) {
    // Room for the 8 points and 12 facets is asked for before ObjectCount grows and before
    // anything is stored in the pools.
    EnsureMeshCapacity(8, 12);
    const int n = ++ObjectCount;
    // The ranges follow on from the object before, so its last point and last facet must mark the
    // end of what the pools hold, even if that object has no mesh. With 8 points in use the new
    // cube takes 9 to 16.
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = 8;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + 7;
    // The bits of i are the corner's coordinates: bit 0 is x, bit 1 is y and bit 2 is z. So i = 5
    // gives (dx + 1, 0, 1), which the facet list below calls corner 6. The Base tables get the
    // same values as the Point tables.
    for (int i = 0; i < 8; ++i) {
        const std::int32_t p = ObjectFirstPoint[n] + i;
        PointX[p] = BasePointX[p] = dx + (i & 1);
        PointY[p] = BasePointY[p] = (i >> 1) & 1;
        PointZ[p] = BasePointZ[p] = (i >> 2) & 1;
    }
    // Corner numbers count from 1 within the cube, two facets to a face. The corners are ordered
    // so that the cross product of the edges from the first corner to the second and to the third
    // points out of the cube; swapping two corners would turn that facet inward.
    const int facets[12][3] = {{1, 3, 2}, {2, 3, 4}, {5, 6, 7}, {6, 8, 7}, {1, 2, 5}, {2, 6, 5},
                               {3, 7, 4}, {4, 7, 8}, {1, 5, 3}, {3, 5, 7}, {2, 4, 6}, {4, 8, 6}};
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectFacetCount[n] = 12;
    ObjectLastFacet[n] = ObjectFirstFacet[n] + 11;
    for (int j = 0; j < 12; ++j) {
        // b is the point just before the cube's first, so adding a corner number from 1 to 8 gives
        // the place in the pool: with the first point at 9, b is 8 and corner 3 is point 11.
        const std::int32_t f = ObjectFirstFacet[n] + j, b = ObjectFirstPoint[n] - 1;
        FacetCornerA[f] = b + facets[j][0];
        FacetCornerB[f] = b + facets[j][1];
        FacetCornerC[f] = b + facets[j][2];
    }
    ObjectName[n] = name;
    AppendTreeRow();
    ResetObjectTracks(n);
    // The object number is used as the row number here, which holds as long as rows were appended
    // in object order. The child goes one level deeper than the row above, takes over its key and
    // folds it shut. The first object has no row above and stays at the top.
    if (child && n > 1) {
        TreeRowState[n].depth = static_cast<std::int16_t>(TreeRowState[n - 1].depth + 1);
        TreeRowState[n].key = TreeRowState[n - 1].key;
        TreeRowState[n - 1].fold = 1;  // closed
    }
    return n;
}

// The scenes of the seeds: 0 the default scene, 1 with a cube, 2 every kind of light (a closed
// lamp with a child, a spot with its light map), 3 a colour-range background, 4 a picture
// background, 5 a sky with three cloud layers, atmosphere and stars, 6 the cube keyed on every
// track with two particle systems.
void BuildScene(int scene) {
    // Each scene starts from the cleared default scene, so objects of the one built before don't
    // carry over. Callers may build the scenes in any order and must save before the next call.
    ClearScene();
    CreateDefaultSceneObjects();
    switch (scene) {
        case 1: AddCube("cube", 0, false); break;
        // The order matters: AddCube links the child under the row directly above, which has to be
        // the lamp, so the spot comes after it. After each CreateLightObject call ObjectCount is
        // taken as the number of the new light.
        case 2: {
            CreateLightObject(2);
            ObjectName[ObjectCount] = "lamp";
            LightRecordTable[ObjectCount].StarOn = 1;
            LightRecordTable[ObjectCount].RingOn = 1;
            AddCube("child", 3, true);
            CreateLightObject(3);
            ObjectName[ObjectCount] = "spot";
            BitmapLayerTable(0, ObjectCount).On = 1;
            // Just a file name for the scene file to carry; nothing in the seed writer makes such
            // a picture.
            BitmapLayerFile(0, ObjectCount) = "MAP.BMP";
            break;
        }
        case 3: BackgroundType = 0; break;
        case 4: BackgroundType = 5; break;
        case 6: AnimateScene(AddCube("cube", 0, false)); break;
        case 5:
            BackgroundType = 2;
            // Holds the last layer's index, counted from 0, so 2 stands for three layers.
            CloudLayerLast = 2;
            AtmosphereOn = 1;
            for (auto& star : StarTypeTable) star.On = 1;
            break;
        default: break;
    }
}

// Sizes the tables and then saves seven scenes in two forms, 14 files. The later writers that call
// BuildScene don't size these tables themselves, so main runs this one before them.
bool WriteProjects(const std::filesystem::path& folder) {
    SetGeneratorDefaults();  // the gizmos of lights and the background
    DimViewportWorkTables();
    DimSceneTables();
    DimObjectColumns();
    ClearTreeRows();
    EnsureMeshCapacity(-1, -1);
    // 29 is the highest byte index AnimateScene writes in the material keys; raising one calls for
    // raising the other.
    EnsureAnimationKeyCapacity(50, -1, 29, false);
    std::filesystem::create_directories(folder);
    ParticleSystemCapacity = 99;
    // One more than the capacity, as systems are numbered from 1 and slot 0 stays spare: system 99
    // still has its name.
    ParticleSystemName.assign(100, std::string());
    for (int scene = 0; scene < 7; ++scene) {
        BuildScene(scene);
        for (int form = 0; form < 2; ++form) {
            // Both forms are saved from one build of the scene. The flag picks the form while
            // SaveSceneFile runs and is taken back before the failure check, so an early return
            // doesn't leave the undo form on for whoever saves next.
            UndoFormActive = form == 1;
            CurrentFilePath = (folder / ("own_scene" + std::to_string(scene) + (form ? "_undo" : "") + ".qvo")).string();
            SaveSceneFile(1);
            UndoFormActive = false;
            if (WriteFailed) return false;
        }
    }
    return true;
}

// Backgrounds as the background library writes them: a colour range, a picture and a clouded
// sky with a sun, with the thumbnail of a preview, and one without a thumbnail.
bool WriteBackgrounds(const std::filesystem::path& folder) {
    // This overload throws when the folder can't be made; a folder that already exists is no
    // error, so the program can be run again over the same DIR. Missing parent folders are made
    // too.
    std::filesystem::create_directories(folder);
    const struct {
        int scene;
        const char* name;
        bool thumbnail;
    } kBackgrounds[] = {{3, "range.qvs", true}, {4, "picture.qvs", true}, {5, "clouds.qvs", true},
                        {5, "no_thumbnail.qvs", false}};
    for (const auto& b : kBackgrounds) {
        BuildScene(b.scene);
        // LightList holds object numbers, which index both light tables. Scenes 3 to 5 add no
        // lights, so the lights marked here come from the default scene. The mark is set or
        // cleared for each light in the list.
        for (int i = 1; i <= LightCount; ++i) LightRecordTable[LightList[i]].IsSun = LightKind[LightList[i]] == 1;
        PreviewWidth = 240, PreviewHeight = 180;
        // No thumbnail is expressed by an empty buffer while the width and height stay 240 x 180;
        // WriteMaterials does it the other way, with width 0 and a filled buffer.
        PreviewBuffer.assign(b.thumbnail ? 240 * 180 * 3 : 0, 0);
        // The value rises by one every 97 bytes and wraps after 256 * 97 = 24832, so the 129600
        // bytes run through it a little over five times. An empty buffer skips the loop.
        for (std::size_t p = 0; p < PreviewBuffer.size(); ++p) PreviewBuffer[p] = static_cast<std::uint8_t>(p / 97);
        CurrentFilePath = (folder / b.name).string();
        // SaveBackgroundFile reports through this reference, so it starts false and a save that
        // gives up early isn't counted as done.
        bool saved = false;
        SaveBackgroundFile(saved);
        if (!saved || WriteFailed) return false;
    }
    // Keeps the preview from reaching the writers that follow, whichever entry stands last in the
    // list.
    PreviewBuffer.clear();
    return true;
}

// The RAW exports of the scenes with meshes, and files of every line end, names and damage.
bool WriteRawFiles(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // The scenes in which BuildScene adds a cube; the others have no mesh of their own to export.
    for (const int scene : {1, 2, 6}) {
        BuildScene(scene);
        CurrentFilePath = (folder / ("own_scene" + std::to_string(scene) + ".raw")).string();
        ExportRawFile(1);
        if (WriteFailed) return false;
    }
    // The files mix single, paired and doubled line ends, lines with too few and too many numbers,
    // a last line without an end, hexadecimal, overflowing and non-numeric fields, and names with
    // bytes above 0x7F, both as single bytes and as two-byte UTF-8. The name literal is split
    // before its "e" because that letter is a hexadecimal digit and would be read as part of the
    // escape. The views are measured up to the first zero byte, so a file holding one would need
    // an explicit length.
    const struct {
        const char* name;
        std::string_view bytes;
    } kFiles[] = {
        {"line_ends.raw", "A\r0 0 0 1 0 0 0 1 0\n1 0 0 1 1 0 0 1 0\r\nB b\n\r0 0 1 1 0 1 0 1 1\r\r\n"},
        {"unnamed.raw", "0 0 0 1 0 0 0 1 0\n0 0 0 1 0 0 0 1 0 7\n  2 2 2   3 3 3 4 4 4  \n1 2 3\n5 5 5 5 5 5 6 6 6"},
        {"numbers.raw", "N\n-1e3 .5 +2 1e-7 0x1 abc 9 9 9\n1e999 0 0 1 0 0 0 1 0\nnan 0 0 1 0 0 0 1 0\n"},
        {"names.raw", "Gr\xfc\xdf" "e\n0 0 0 1 0 0 0 1 0\n\xc3\xa9t\xc3\xa9\n0 0 0 1 0 0 0 1 0\n"},
    };
    for (const auto& file : kFiles)
        if (!WriteBytes(folder / file.name, file.bytes)) return false;
    return true;
}

// DXF files of release 12: a layer table, every entity kind the importer builds, polylines with
// bulges, widths and meshes, at every line end, and a few damaged ones.
bool WriteDxfFiles(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Turns a list of group codes and values into DXF text, each on its own line: {0, "LINE"} with
    // "\n" becomes "0\nLINE\n". The line end is a parameter so that the same helper makes files
    // with LF, CRLF and CR.
    auto groups = [](std::initializer_list<std::pair<int, const char*>> list, const char* end) {
        std::string s;
        for (const auto& [code, value] : list) s += std::to_string(code) + end + value + end;
        return s;
    };
    // The layers differ on purpose: WALLS has a negative colour and gives it before its flags,
    // layer 0 gives the flags first, and FROZEN has colour 300, past the range of colour indices.
    // The entities name WALLS and 0, and several name no layer.
    const std::string layers =
        groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},  {2, "LAYER"}, {5, "2"},          {70, "3"},
                {0, "LAYER"},   {2, "0"},      {70, "0"},     {62, "7"},    {6, "CONTINUOUS"}, {0, "LAYER"},
                {5, "10"},      {2, "WALLS"},  {62, "-3"},    {70, "64"},   {0, "LAYER"},      {2, "FROZEN"},
                {70, "1"},      {62, "300"},   {0, "ENDTAB"}, {0, "ENDSEC"}},
               "\n");
    // The arc runs from 350 to 10 degrees, so its end lies past zero: 20 degrees, not 340. The
    // circle has a negative thickness and a reversed extrusion direction. The first polyline is
    // closed and has widths and bulges of both signs. The second has flags 49 = 1 + 16 + 32, a
    // mesh closed both ways, of 2 x 3 points: its six vertices with flag 64 fill it, and the one
    // with 80 = 64 + 16 is a spline control point beside them. The third is a polyface whose faces
    // use a negative index and a zero one.
    const std::string entities = groups(
        {{0, "SECTION"},  {2, "ENTITIES"}, {0, "LINE"},   {8, "WALLS"},    {39, "2"},     {10, "0"},     {20, "0"},
         {30, "0"},       {11, "10"},      {21, "0"},     {31, "0"},       {0, "CIRCLE"}, {8, "0"},      {62, "5"},
         {10, "1"},       {20, "2"},       {30, "3"},     {40, "1"},       {39, "-1"},    {210, "0"},    {220, "0"},
         {230, "-1"},     {0, "ARC"},      {39, "1"},     {10, "0"},       {20, "0"},     {40, "2"},     {50, "350"},
         {51, "10"},      {0, "SOLID"},    {10, "0"},     {20, "0"},       {11, "1"},     {21, "0"},     {12, "0"},
         {22, "1"},       {13, "1"},       {23, "1"},     {0, "TRACE"},    {39, "2"},     {30, "5"},     {10, "0"},
         {20, "0"},       {11, "1"},       {21, "0"},     {12, "0"},       {22, "1"},     {13, "0"},     {23, "1"},
         {0, "3DFACE"},   {10, "0"},       {20, "0"},     {30, "1"},       {11, "1"},     {21, "0"},     {31, "1"},
         {12, "1"},       {22, "1"},       {32, "1"},     {13, "0"},       {23, "1"},     {33, "1"},     {70, "5"},
         {0, "POLYLINE"}, {66, "1"},       {70, "1"},     {40, "1"},       {41, "1"},     {30, "2"},     {39, "3"},
         {0, "VERTEX"},   {10, "0"},       {20, "0"},     {42, "1"},       {0, "VERTEX"}, {10, "4"},     {20, "0"},
         {0, "VERTEX"},   {10, "4"},       {20, "4"},     {40, "2"},       {41, "0.05"},  {0, "VERTEX"}, {10, "0"},
         {20, "4"},       {42, "-0.5"},    {0, "SEQEND"}, {0, "POLYLINE"}, {66, "1"},     {70, "49"},    {71, "2"},
         {72, "3"},       {0, "VERTEX"},   {10, "0"},     {20, "0"},       {30, "1"},     {70, "64"},    {0, "VERTEX"},
         {10, "0"},       {20, "1"},       {70, "64"},    {0, "VERTEX"},   {10, "0"},     {20, "2"},     {70, "64"},
         {0, "VERTEX"},   {10, "1"},       {20, "0"},     {70, "64"},      {0, "VERTEX"}, {10, "9"},     {20, "9"},
         {70, "80"},      {0, "VERTEX"},   {10, "1"},     {20, "1"},       {70, "64"},    {0, "VERTEX"}, {10, "1"},
         {20, "2"},       {70, "64"},      {0, "SEQEND"}, {0, "POLYLINE"}, {66, "1"},     {70, "192"},   {0, "VERTEX"},
         {10, "0"},       {20, "0"},       {70, "192"},   {0, "VERTEX"},   {10, "1"},     {20, "0"},     {70, "192"},
         {0, "VERTEX"},   {10, "1"},       {20, "1"},     {70, "192"},     {0, "VERTEX"}, {10, "0"},     {20, "1"},
         {70, "192"},     {0, "VERTEX"},   {70, "128"},   {71, "1"},       {72, "-2"},    {73, "3"},     {74, "4"},
         {0, "VERTEX"},   {70, "128"},     {71, "1"},     {72, "3"},       {73, "0"},     {0, "SEQEND"}, {0, "POINT"},
         {10, "1"},       {0, "ENDSEC"},   {0, "EOF"}},
        "\n");
    // The short CRLF and CR files have no layer table and leave out coordinates, so the reader
    // meets defaults too. The damaged one announces a mesh of 30000 x 30000 = 900 million points
    // and supplies one vertex, gives "nan", "x" and a thickness too large for a double, and stops
    // with neither ENDSEC nor EOF.
    const struct {
        const char* name;
        std::string bytes;
    } kFiles[] = {
        {"entities_lf.dxf", layers + entities},
        {"entities_crlf.dxf", groups({{0, "SECTION"},
                                      {2, "ENTITIES"},
                                      {0, "LINE"},
                                      {39, "1"},
                                      {11, "1"},
                                      {0, "CIRCLE"},
                                      {10, "0"},
                                      {20, "0"},
                                      {40, "1"},
                                      {0, "ENDSEC"},
                                      {0, "EOF"}},
                                     "\r\n")},
        {"entities_cr.dxf", groups({{0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {0, "3DFACE"},
                                    {10, "0"},
                                    {11, "1"},
                                    {22, "1"},
                                    {0, "ENDSEC"},
                                    {0, "EOF"}},
                                   "\r")},
        {"damaged.dxf", groups({{0, "SECTION"},
                                {2, "ENTITIES"},
                                {0, "POLYLINE"},
                                {70, "16"},
                                {71, "30000"},
                                {72, "30000"},
                                {0, "VERTEX"},
                                {10, "nan"},
                                {0, "LINE"},
                                {39, "1e999"},
                                {10, "x"},
                                {0, "ARC"},
                                {39, "1"},
                                {40, "1"},
                                {10, "0"},
                                {20, "0"},
                                {50, "1e300"},
                                {51, "-7"}},
                               "\n")},
    };
    for (const auto& file : kFiles)
        if (!WriteBytes(folder / file.name, file.bytes)) return false;
    ReadIndexedColors();  // the exporter picks each layer's colour from the indexed colours
    for (const int scene : {1, 2, 6}) {  // our own exports of the scenes with meshes
        BuildScene(scene);
        CurrentFilePath = (folder / ("own_scene" + std::to_string(scene) + ".dxf")).string();
        ExportDxfFile(1);
        if (WriteFailed) return false;
    }
    return true;
}

// Profile templates of one, two and three contours, with spline points and an empty work
// contour, as the template writer writes them.
bool WriteTemplates(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    SetGeneratorDefaults();
    // kind goes to the line flags and steps to the spline flags. In the contours below steps is
    // above 0 just where kind is 1; elsewhere both are 0.
    struct P {
        double x, y;
        std::uint8_t kind, steps;
    };
    using Contour = std::vector<P>;
    const Contour square = {{0, 0, 0, 0}, {0, 40, 0, 0}, {40, 40, 0, 0}, {40, 0, 0, 0}};
    const Contour curve = {{-50, -20, 1, 5}, {-50, 20, 0, 0}, {50, 30, 1, 9}, {60, -25, 1, 3}};
    const Contour hole = {{10, 10, 0, 0}, {30, 10, 1, 4}, {20, 30, 0, 0}};
    const struct {
        const char* name;
        std::vector<Contour> contours;
        // Index of the chosen contour, counted from 0; it must be below the number of contours in
        // the same entry.
        int current;
    } kTemplates[] = {{"square.tmp", {square}, 0},
                      {"curve_and_hole.tmp", {curve, hole}, 1},
                      {"three.tmp", {square, hole, curve}, 0},
                      {"new_contour.tmp", {square, {}}, 1}};
    for (const auto& t : kTemplates) {
        // The next free point, counted from 1 and running on through all contours, as they share
        // one set of point tables. In new_contour.tmp the square takes points 1 to 4; the empty
        // contour then gets first 5 and last 4, and a last point one below the first is how an
        // empty range is written.
        int w = 1;
        for (std::size_t c = 0; c < t.contours.size(); ++c) {
            ContourFirstPoint[c] = static_cast<std::int16_t>(w);
            for (const P& p : t.contours[c]) {
                TemplateX[w] = p.x, TemplateY[w] = p.y, TemplateLineFlags[w] = p.kind, TemplateSplineFlags[w] = p.steps;
                ++w;
            }
            ContourLastPoint[c] = static_cast<std::int16_t>(w - 1);
        }
        TemplatePointCount = w - 1;
        // Stored as the last contour's index, not as their number: three contours give 2.
        ContourCount = static_cast<std::int16_t>(t.contours.size() - 1);
        CurrentContour = static_cast<std::int16_t>(t.current);
        // The call is given no contour, so the point tables, the ranges and CurrentContour have to
        // be filled in before it.
        ProfilePointCount = LoadWorkContour(true);
        // The failure flag and the budget are shared by the files written one after another, so
        // both are set afresh here and the check after the close speaks for this file alone.
        WriteFailed = 0;
        WriteBudget = 1 << 20;
        if (!OpenFileForWriting((folder / t.name).string(), 1)) return false;
        WriteTemplateLines();
        // The channel is closed before the failure check, so it is free again on the way out as
        // well.
        CloseFileChannel(1);
        if (WriteFailed) return false;
    }
    return true;
}

// Particle-system files as the editor saves them: the defaults, a system with every switch on
// and values of its own, and a file of two systems.
bool WriteParticleSystems(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Sets all 100 names to empty, which also drops those of earlier scenes and makes slot 2 valid
    // for the name given below.
    ParticleSystemName.assign(100, "");
    ParticleSystemCount = 2;
    InitParticleSystem(1);
    InitParticleSystem(2);
    ParticleSystemName[2] = "Sparks";
    ParticleNo[2] = 25, ParticleNoVar[2] = 5, ParticleGenEveryNFrame[2] = 3, ParticleGenOverNFrame[2] = 2;
    ParticleLifetime[2] = 30, ParticleLifetimeVar[2] = 10, ParticleRandom[2] = 0.37;
    ParticleGenPosition[2] = {4, 0, 2}, ParticleGenRotate[2] = {45, 90, 12.5}, ParticleVVectorAngle[2] = 20;
    ParticleVVectorVelocity[2] = 12.5, ParticleRotation[2] = {3, 0, 1.5}, ParticleAcceleration[2] = -9.8;
    // The loop takes the addresses of the tables, so the [2] = 1 lands in the tables themselves
    // and not in copies. A braced list like this compiles only while all the tables in it have the
    // same type.
    for (auto* flag : {&ParticleAlignToVVector, &ParticleAddObjectMovement, &ParticleTurbulenceOn, &ParticleWhirlwindOn,
                       &ParticleIntensityDecreaseOn, &ParticleIntensityPulseOn, &ParticleCollisionTestOn})
        (*flag)[2] = 1;
    const struct {
        const char* name;
        std::vector<int> systems;
    } kFiles[] = {{"defaults.ptl", {1}}, {"sparks.ptl", {2}}, {"two.ptl", {1, 2}}};
    for (const auto& f : kFiles) {
        WriteFailed = 0;
        WriteBudget = 1 << 20;
        if (!OpenFileForWriting((folder / f.name).string(), 1)) return false;
        // A file of one system comes whole from the program's writer. For two, the head and the
        // end line are written here around the blocks, with a fixed version and date so that those
        // lines are the same on every run.
        if (f.systems.size() == 1) {
            WriteParticleSystemFileLines(f.systems[0]);
        } else {
            for (const char* line : {ParticleSystemFileMagic, "VERSION", "10.05", "DATE", "15.12.2026"}) WriteFileLine(line);
            for (int s : f.systems) WriteParticleSystemBlock(-1, s);
            WriteFileLine(">EOF");
        }
        CloseFileChannel(1);
        if (WriteFailed) return false;
    }
    // Leaves no systems behind for the scenes that are built after this.
    ParticleSystemCount = 0;
    return true;
}

// The 3DS exports of the seed scenes, and files of lights, materials and hidden edges.
bool Write3dsFiles(const std::filesystem::path& folder) {
    using namespace chunks3ds;
    std::filesystem::create_directories(folder);
    // Scene 0 is exported as well, unlike for RAW and DXF, so there is also a file of the default
    // scene without a cube.
    for (const int scene : {0, 1, 2, 6}) {
        BuildScene(scene);
        CurrentFilePath = (folder / ("own_scene" + std::to_string(scene) + ".3ds")).string();
        Export3dsFile(1);
        if (WriteFailed) return false;
    }
    // One material for the "Tri" mesh below, whose facet group refers to it by the name "Red"; the
    // two must stay the same. It uses both the whole-number and the floating-point form of a
    // percentage.
    const std::string material = Material(
        "Red", Chunk(0xA020, Color24(255, 0, 0)) + Chunk(0xA050, IntPercent(30)) + Chunk(0xA040, FloatPercent(0.5f)));
    // The bytes are held in std::string and not in plain literals because they are binary: the
    // camera alone has 32 zero bytes, at which a length taken from a C string would stop.
    const struct {
        const char* name;
        std::string bytes;
    } kFiles[] = {
        {"lights.3ds",
         File3ds(Chunk(0x2100, ColorF(0.1f, 0.2f, 0.3f)) + Named("Lamp", Light({1, 2, 3}, Color24(9, 8, 7))) +
                 Named("Spot", Light({0, 0, 0}, Spot({0, 5, 0}, 20, 40) + Chunk(0x4620, ""))))},
        {"material.3ds", File3ds(material + Named("Tri", TriMesh(Group("Red", {0}) + Smooth({1}))))},
        {"edges.3ds",
         File3ds(Named("Quad", Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {0, 2, 3, 6}})) +
                 Named("Cam", Chunk(0x4700, std::string(32, '\0'))))},
    };
    for (const auto& file : kFiles)
        if (!WriteBytes(folder / file.name, file.bytes)) return false;
    return true;
}

// Landscapes as the landscape file writer makes them: generated and painted, as library files
// and as undo steps (without the brush limits), square and oblong, with and without a thumbnail.
// Colour maps as the colour-map file writer makes them: one entry, black to white, thirty
// entries; and the damaged forms of the tests (cut, no block, a wrong magic).
bool WriteColorMaps(const std::filesystem::path& folder) {
    std::error_code ec;
    // With the error code this call doesn't throw. A folder that could not be made shows when the
    // first map fails to be written.
    std::filesystem::create_directories(folder, ec);
    ColorMapRecord one{}, two{}, full{};
    // The first entry's position field holds the number of entries, 1, 2 and 30 for the three
    // maps; the later entries have real positions up to 100. The braces above zero the unused
    // entries.
    one.Entries[0] = {1, 200, 100, 50};
    two.Entries[0] = {2, 0, 0, 0};
    two.Entries[1] = {100, 255, 255, 255};
    full.Entries[0] = {30, 10, 20, 30};
    // Positions rise by 3, from 4 at k = 1 to 88 at k = 29, and the largest colour value is 29 * 8
    // = 232 in green and 254 in blue, so all the casts to a byte keep their value.
    for (int k = 1; k < 30; ++k)
        full.Entries[k] = {static_cast<std::uint8_t>(k * 3 + 1), static_cast<std::uint8_t>(k * 8), 99,
                           static_cast<std::uint8_t>(255 - k)};
    const std::pair<const char*, const ColorMapRecord*> maps[] = {{"one", &one}, {"two", &two}, {"full", &full}};
    for (const auto& [name, map] : maps)
        if (!WriteColorMapFile((folder / (std::string(name) + ".qvc")).string(), *map)) return false;
    // The first file announces 3 entries and breaks off after the second position, the next has an
    // end but no map block, and the last differs from the right magic in one letter.
    const std::pair<const char*, const char*> damaged[] = {
        {"cut.qvc", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r3\n\r0;0;0\n\r0.5\n\r"},
        {"noblock.qvc", "BRVK3D-QV-COLORMAP\n\rVERSION\n\r1\n\r>EOF\n\r"},
        {"magic.qvc", "BRVK3D-QV-COLORMAQ\n\r>COLORMAP\n\r1\n\r1;2;3\n\r>EOF\n\r"},
    };
    for (const auto& [name, bytes] : damaged) {
        std::ofstream out(folder / name, std::ios::binary);
        out << bytes;
        if (!out) return false;
    }
    return true;
}

// Repeats the set-up of the landscape fuzz target, with the same FarDistance and therefore the
// same WorldLimit of 8388608, the upper bound that target checks widths and depths against. A
// change to one belongs in the other.
bool WriteLandscapes(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    FarDistance = 16777216;
    WorldLimit = FarDistance / 2;
    FillNoiseOctaveAmplitudes();
    FillRandomTables();
    FillBuiltinColorMaps();
    const struct {
        const char* name;
        double width, depth;
        int resolution;
        bool painted, undoStep, picture;
    } kLandscapes[] = {
        {"hills.qvf", 10000, 4000, 25, false, false, true},     {"painted.qvf", 10000, 4000, 25, true, false, true},
        {"undo_step.qvf", 3000, 3000, 30, false, true, true},   {"undo_painted.qvf", 3000, 5000, 26, true, true, true},
        {"no_thumbnail.qvf", 800, 800, 25, true, false, false},
    };
    for (const auto& l : kLandscapes) {
        // Start values come first for each landscape, so settings of the one before don't carry
        // over; the entry's own size and resolution then replace theirs, and the grid is sized
        // from those.
        SetLandscapeStartValues();
        LandscapeWidth = l.width, LandscapeDepth = l.depth, LandscapeResolution = l.resolution;
        ResizeLandscapeGrid();
        // n grid points have n - 1 gaps, and the grid must be sized first for the counts to be
        // right: 25 x 10 points over 10000 x 4000 are spaced 10000 / 24 and 4000 / 9. Both counts
        // must be at least 2.
        LandscapeGridDX = l.width / (LandscapeGridX - 1), LandscapeGridDZ = l.depth / (LandscapeGridZ - 1);
        LandscapeCrater = LandscapeTerrace = 1;
        GenerateLandscapeHeights();
        // The stroke of the brush is a single raised point, added after the generation, which
        // would otherwise overwrite it. The edited flag is set to match, so the writer sees a
        // painted landscape.
        if (l.painted) LandscapeHeights(3, 2) += 250.5f;
        LandscapeEdited = l.painted ? 1 : 0;
        // Clearing the picture makes the filling loop below do nothing and leaves the file without
        // a thumbnail.
        if (!l.picture) LandscapeImage.clear();
        for (std::size_t p = 0; p < LandscapeImage.size(); ++p) LandscapeImage[p] = static_cast<std::uint8_t>(p * 7);
        // The flag selects the undo form while SaveLandscapeFile runs and is cleared before the
        // failure check, so a library file after an undo step isn't written as one.
        LandscapeUndoFlags = l.undoStep ? LandscapeUndoModeBit : 0;
        CurrentFilePath = (folder / l.name).string();
        bool written = false;
        SaveLandscapeFile(written);
        LandscapeUndoFlags = 0;
        if (!written || WriteFailed) return false;
    }
    return true;
}

// A clipboard of the keyed fuzz scene, absolute and relative, and one undo step of it.
bool WriteKeyFiles(const std::filesystem::path& clipboards, const std::filesystem::path& steps) {
    std::filesystem::create_directories(clipboards);
    std::filesystem::create_directories(steps);
    // Uses the scene of the key fuzz targets, so the seeds fit the objects and tracks those
    // targets paste into. It replaces whatever scene was there with five objects.
    fuzz_keys::ResetScene();
    for (int relative : {0, 255}) {
        CopyPositionsRelative = CopyRotationsRelative = static_cast<std::uint8_t>(relative);
        // With keys at multiples of 10 + object + track, frames 1 to 40 hold all three keys of
        // object 1's first track (11, 22, 33) but just one of object 5's last (21, 42, 63), so the
        // tracks differ in how many keys lie between the two frames.
        CurrentFrame = 1;
        AnimRangeAnchorFrame = 40;
        if (!CopyKeysToClipboard()) return false;
        std::error_code error;
        std::filesystem::copy_file(KeyClipboardFile, clipboards / (relative ? "relative.anmclp" : "absolute.anmclp"),
                                   std::filesystem::copy_options::overwrite_existing, error);
        // The clipboard file goes and its flag is cleared before the copy's error is looked at, so
        // the second pass starts with an empty clipboard and a failed copy leaves none behind.
        std::filesystem::remove(KeyClipboardFile);
        KeyClipboardFilled = 0;
        if (error) return false;
    }
    PushAnimUndoStep();
    // Steps are numbered from 1 and the stack has to have been empty: with a count of exactly 1,
    // AnimUndoFile[1] below is the step just pushed.
    if (AnimUndoCount != 1) return false;
    std::error_code error;
    std::filesystem::copy_file(AnimUndoFile[1], steps / "step.anmundo",
                               std::filesystem::copy_options::overwrite_existing, error);
    // Clearing comes after the copy, which still needs the step's file, and before the return, so
    // the stack is emptied even when the copy failed.
    ClearAnimUndo();
    return !error;
}

// Materials as the material file writer makes them: the materials of the seed scene's meshes,
// each with a thumbnail of a small gradient preview, and the first once more without one.
bool WriteMaterials(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    PreviewWidth = 24, PreviewHeight = 18;
    PreviewBuffer.assign(24 * 18 * 3, 0);
    for (std::size_t p = 0; p < PreviewBuffer.size(); ++p) PreviewBuffer[p] = static_cast<std::uint8_t>(p * 5);
    int first = 0;
    // No scene is built here: the objects are those of the last BuildScene call, which in main's
    // order is scene 6 from WriteRawFiles. Moving this after WriteKeyFiles would save the
    // materials of the key scene instead.
    for (int n = 1; n <= ObjectCount; ++n) {
        // Lights, the camera and other kinds past the last geometric one are passed over. `first`
        // remembers the first mesh for the file without a thumbnail.
        if (ObjectKind[n] > KindLastGeometric) continue;
        if (first == 0) first = n;
        CurrentFilePath = (folder / ("object" + std::to_string(n) + ".mat")).string();
        bool saved = false;
        SaveMaterialFile(n, saved);
        if (!saved || WriteFailed) return false;
    }
    // A scene without meshes counts as success and leaves the folder empty.
    if (first == 0) return true;
    PreviewWidth = 0;  // no preview: no thumbnail
    CurrentFilePath = (folder / "no_thumbnail.mat").string();
    bool saved = false;
    SaveMaterialFile(first, saved);
    return saved && !WriteFailed;
}

}  // namespace

// Makes one folder after another and stops at the first failure with exit code 1, leaving what was
// written so far; a wrong argument count gives 2. The order of the calls carries state:
// WriteProjects sizes the tables for the later scenes, and WriteMaterials saves from the scene
// WriteRawFiles left.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    StartFuzzProgram();  // the writers run as in the started program
    const struct {
        const char* folder;
        plat::ImageFormat format;
    } kFormats[] = {{"bmp", plat::ImageFormat::Bmp}, {"jpg", plat::ImageFormat::Jpg}, {"png", plat::ImageFormat::Png},
                    {"pcx", plat::ImageFormat::Pcx}, {"tga", plat::ImageFormat::Tga}};
    for (const auto& f : kFormats) {
        std::filesystem::create_directories(root / f.folder);
        for (const Seed& s : kSeeds)
            for (int quality : f.format == plat::ImageFormat::Jpg ? std::vector<int>{20, 90} : std::vector<int>{0}) {
                // The folder name is also the file's extension. Just JPG has qualities, and 0 adds
                // no suffix, giving own_dot.bmp but own_dot_q20.jpg and own_dot_q90.jpg: 30
                // pictures from five seeds and five formats.
                std::string name = std::string("own_") + s.name + (quality ? "_q" + std::to_string(quality) : "") + "." + f.folder;
                if (!Write(root / f.folder / name, f.format, s, quality)) {
                    std::fprintf(stderr, "fuzz_seed: cannot write %s\n", (root / f.folder / name).c_str());
                    return 1;
                }
            }
    }
    if (!WriteProjects(root / "qvo")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the project seeds\n");
        return 1;
    }
    if (!WriteBackgrounds(root / "qvs")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the background seeds\n");
        return 1;
    }
    if (!WriteRawFiles(root / "raw")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the RAW seeds\n");
        return 1;
    }
    if (!WriteTemplates(root / "tmp")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the template seeds\n");
        return 1;
    }
    if (!WriteParticleSystems(root / "ptl")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the particle-system seeds\n");
        return 1;
    }
    if (!WriteLandscapes(root / "qvf")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the landscape seeds\n");
        return 1;
    }
    if (!WriteColorMaps(root / "qvc")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the colour-map seeds\n");
        return 1;
    }
    if (!WriteMaterials(root / "mat")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the material seeds\n");
        return 1;
    }
    if (!Write3dsFiles(root / "3ds")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the 3DS seeds\n");
        return 1;
    }
    if (!WriteDxfFiles(root / "dxf")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the DXF seeds\n");
        return 1;
    }
    // Comes last because it replaces the scene and its key tables with those of the key fuzz
    // targets.
    if (!WriteKeyFiles(root / "anmclp", root / "anmundo")) {
        std::fprintf(stderr, "fuzz_seed: cannot write the key clipboard and undo step seeds\n");
        return 1;
    }
    return 0;
}
