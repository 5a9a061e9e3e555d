// The keys of the data track (area lights, lights, the camera, the background) and of the
// material track, with the conversions of older files.
#include "project/animation_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "animation/key_capture.h"
#include "environment/background_keys.h"
#include "environment/sky_values.h"
#include "model/key_tables.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/value_lines.h"
#include "tools/camera_services.h"

using namespace value_lines;

namespace {

// Colour components are held as fractions and written as whole steps of 1/255: 0.5 goes out as
// round(127.5) = 128 and comes back as 128 / 255, about 0.502.
constexpr double kColorScale = 255.0;

// ---- tables of the key lines ----

enum class Line { Real, Color255, Integer };

// A row ties a key line to an index into the value array handed over with it. WriteBackgroundLine
// and ReadBackgroundLine go through the same rows, so a changed index moves both directions
// together, while files already written keep the old meaning. A Color255 row also covers the two
// components after its index.
struct BackgroundLine {
    const char* key;
    int component;  // the first of three for a colour
    Line line;
};

// Written before the colour map and the cloud layers.
constexpr BackgroundLine kBackgroundHead[] = {
    {">KEY_BKGCOLRANGEANGLE", 6, Line::Real},    {">KEY_BKGHAZECOL", 3, Line::Color255},
    {">KEY_BKGHAZEDENS", 8, Line::Real},         {">KEY_BKG_AFOG_GH", 19, Line::Real},
    {">KEY_BKG_AFOG_H", 15, Line::Real},         {">KEY_BKG_GFOG_DENS", 18, Line::Real},
    {">KEY_BKG_GFOG_H", 16, Line::Real},         {">KEY_BKG_GFOG_GH", 17, Line::Real},
    {">KEY_BKG_GFOG_V", 20, Line::Real},         {">KEY_BKG_GFOG_TURB", 21, Line::Real},
    {">KEY_BKGATMOSB", 22, Line::Real},          {">KEY_BKGATMOS", 7, Line::Real},
    {">KEY_BKGATMOSCOLB", 23, Line::Color255},   {">KEY_BKGATMOSCOL", 12, Line::Color255},
    {">KEY_BKGSUNDISTORTANGLE", 10, Line::Real}, {">KEY_BKGSUNDISTORTFILTER", 11, Line::Real},
};

// Written after the last cloud layer.
constexpr BackgroundLine kBackgroundTail[] = {
    {">KEY_BKG_RSNO", 26, Line::Integer}, {">KEY_BKG_RSV", 27, Line::Real},  {">KEY_BKG_RSWF", 28, Line::Real},
    {">KEY_BKG_RSTU", 29, Line::Real},    {">KEY_BKG_RBIC", 30, Line::Real}, {">KEY_BKG_RBNIC", 31, Line::Real},
    {">KEY_BKG_RBCIC", 32, Line::Real},   {">KEY_BKG_RBH", 33, Line::Real},  {">KEY_BKG_SFV", 34, Line::Real},
    {">KEY_BKG_SFIC", 35, Line::Real},
};

// The twelve components of a cloud key, by their key lines (the lower-case l is the file's).
constexpr BackgroundLine kCloudLines[] = {
    {">KEY_BKGCLOUDHEIGHT", 0, Line::Real},  {">KEY_BKGClOUDTRANS", 1, Line::Real},
    {">KEY_BKGCLOUDCOL", 2, Line::Color255}, {">KEY_BKGCLOUDAMB", 5, Line::Real},
    {">KEY_BKGCLOUDDENS", 6, Line::Real},    {">KEY_BKGCLOUDCRISP", 7, Line::Real},
    {">KEY_BKGCLOUDTURB", 8, Line::Real},    {">KEY_BKGCLOUDVELOCITY", 9, Line::Real},
    {">KEY_BKGCLOUDSTEP", 10, Line::Real},   {">KEY_BKGCLOUDVSC", 11, Line::Real},
};

enum class Field { Bytes3, Byte, Percent };

struct MaterialLine {
    const char* key;  // for the layer lines the ending after ">KEY_MLS" and the layer digit
    Field field;
    int index;  // into KeyMaterialBytes or KeyMaterialPercents; for layers relative to the layer
};

// Between them the rows use bytes 0 to 18 and percentages 0 and 1 without a gap; the layer bytes
// follow directly at 19 and the layer percentages at 2. A new field here would run into layer 0
// unless those starting numbers move in both the writer and the reader.
constexpr MaterialLine kMaterialLines[] = {
    {">KEY_M_COL", Field::Bytes3, 0},   {">KEY_M_SCOL", Field::Bytes3, 3},    {">KEY_M_S", Field::Byte, 6},
    {">KEY_M_SHINE", Field::Byte, 7},   {">KEY_M_RGH", Field::Byte, 8},       {">KEY_M_T", Field::Byte, 9},
    {">KEY_M_GLOW", Field::Byte, 10},   {">KEY_M_HLR", Field::Byte, 11},      {">KEY_M_HLCOL", Field::Bytes3, 12},
    {">KEY_M_DENS", Field::Percent, 0}, {">KEY_M_TXTCOL", Field::Bytes3, 15}, {">KEY_M_NND", Field::Byte, 18},
    {">KEY_M_PND", Field::Percent, 1},
};

// Layer k's bytes start at 19 + 11k, its percentages at 2 + 2k.
constexpr MaterialLine kLayerLines[] = {
    {"_C1", Field::Bytes3, 0}, {"_C2", Field::Bytes3, 3}, {"_H", Field::Percent, 0},
    {"_HIP", Field::Byte, 6},  {"_A", Field::Percent, 1}, {"_AIP", Field::Byte, 7},
    {"_ND", Field::Byte, 8},   {"_PD", Field::Byte, 9},   {"_PIP", Field::Byte, 10},
};

std::string LayerKey(int layer, const char* ending) { return ">KEY_MLS" + std::to_string(layer) + ending; }

// The limit itself is left out: Before(800) holds for 799 but not for 800. Conversions that must
// include version 8.00 therefore test VersionHundredths() <= 800 instead.
bool Before(long hundredths) { return VersionHundredths() < hundredths; }

// A key's colour map. Its bytes are not adjacent in the table, whose key index varies fastest.
ColorMapRecord KeyColorMap(int k) {
    ColorMapRecord map{};
    // The table's second index is the byte offset within the record, so the layout of
    // ColorMapRecord is also the layout of the stored key. Reordering its members would change
    // what each table column means, here and in StoreKeyColorMap.
    auto* bytes = reinterpret_cast<std::uint8_t*>(&map);
    for (int b = 0; b < static_cast<int>(sizeof map); ++b) bytes[b] = KeyBackgroundColorMap(k, b);
    return map;
}

void StoreKeyColorMap(int k, const ColorMapRecord& map) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&map);
    for (int b = 0; b < static_cast<int>(sizeof map); ++b) KeyBackgroundColorMap(k, b) = bytes[b];
}

std::uint8_t ClampByte(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// ---- writing ----

void WritePackedColor(const char* key, std::uint32_t packed) {
    WriteFileLine(key);
    WriteIntTripleLine(KeyColorChannel(packed, 0), KeyColorChannel(packed, 1), KeyColorChannel(packed, 2));
}

// The array passed in must be the one the row was written for: kBackgroundHead and kBackgroundTail
// index a background key's components, kCloudLines those of one cloud layer. Nothing in the row
// tells them apart.
void WriteBackgroundLine(const BackgroundLine& b, const double* values) {
    WriteFileLine(b.key);
    switch (b.line) {
        case Line::Real:
            WriteRealLine(values[b.component]);
            break;
        case Line::Integer:
            WriteIntLine(static_cast<std::int32_t>(std::lround(values[b.component])));
            break;
        case Line::Color255:
            WriteRealTripleLine(std::round(values[b.component] * kColorScale),
                                std::round(values[b.component + 1] * kColorScale),
                                std::round(values[b.component + 2] * kColorScale));
            break;
    }
}

// Object numbers start at 1 and the key tables' rows at 0, hence r = n - 1. The marker line comes
// first because ReadLightKey makes its conversions for older files there, and they would overwrite
// a value read earlier.
void WriteLightKey(int n, int k) {
    const int r = n - 1;
    WriteFileLine(">KEY_LIGHT_DATA");
    WritePackedColor(">KEY_LGTCOL", KeyLightColors(k, r, 0));
    WritePackedColor(">KEY_LGTHALOCOL", KeyLightColors(k, r, 1));
    WriteFileLine(">KEY_LGTANGLE");
    WriteRealTripleLine(KeyLightValues(k, r, 0), KeyLightValues(k, r, 1), KeyLightValues(k, r, 2));
    // The lines do not follow the index order: shape 5 is written third. ReadLightKey finds each
    // value by its key and so does not depend on the sequence, while ReadLegacyLightRun, whose
    // lines have no keys, relies on the plain order 0 to 5.
    const struct {
        const char* key;
        int shape;
    } shapes[] = {{">KEY_LGTHALOR", 0}, {">KEY_LGTSTARSIZE", 1}, {">KEY_LGTSTARANGLE", 5},
                  {">KEY_LGTRINGR", 2}, {">KEY_LGTRINGW", 3},    {">KEY_LGTSPOTSSIZE", 4}};
    for (const auto& s : shapes) WriteIntKey(s.key, KeyLightShape(k, r, s.shape));
    WriteIntKey(">KEY_LGTSTARW", KeyLightFlags(k, r, 0));
    WriteIntKey(">KEY_LGTLFLAREIC", KeyLightFlags(k, r, 1));
    WriteIntKey(">LIGHT_SPOTS_INTENSITY", KeyLightFlags(k, r, 2));
    WriteIntKey(">KEY_LGT_R", KeyLightShape(k, r, 6));
    WriteRealKey(">KEY_LGT_SCALE", KeyLightValues(k, r, 3));
    // The unsigned table entry passes through a signed line. A number above INT32_MAX goes out
    // negative, and the cast in ReadLightKey turns it back into the same bits.
    WriteIntKey(">KEY_LGT_INTRANGE", static_cast<std::int32_t>(KeyLightColors(k, r, 2)));
}

void WriteBackgroundKey(int k) {
    double values[BackgroundKeyComponents];
    // Components 0 to 2 and 9 are collected too but have no row in the head or tail table, so they
    // are not written. ReadBackgroundKey still fills them from >KEY_BKGFOGCOL and >KEY_BKGFOGDENS,
    // and ConvertLegacyFogBackground takes the haze from them.
    for (int c = 0; c < BackgroundKeyComponents; ++c) values[c] = KeyBackgroundValues(k, c);
    WriteFileLine(">KEY_BACKGROUND_DATA");
    for (const BackgroundLine& b : kBackgroundHead) WriteBackgroundLine(b, values);
    WriteFileLine(">KEY_BKGCOLMAP");
    WriteColorMapLines(KeyColorMap(k));  // an empty map writes no line after its key
    // CloudLayerLast is the index of the last layer, not a count: 0 writes one layer and 2 writes
    // three. The clamp gives at least one layer and at most ten, which matches the limit of 9 in
    // ReadBackgroundKey.
    for (int layer = 0; layer <= std::clamp<int>(CloudLayerLast, 0, 9); ++layer) {
        WriteFileLine(">KEY_BKGCLOUDLAYER");
        double cloud[CloudKeyComponents];
        for (int c = 0; c < CloudKeyComponents; ++c) cloud[c] = KeyCloudLayers(k, layer, c);
        for (const BackgroundLine& b : kCloudLines) WriteBackgroundLine(b, cloud);
    }
    for (const BackgroundLine& b : kBackgroundTail) WriteBackgroundLine(b, values);
}

void WriteMaterialLine(const std::string& key, Field field, int r, int k, int index) {
    WriteFileLine(key);
    switch (field) {
        case Field::Bytes3:
            WriteIntTripleLine(KeyMaterialBytes(k, r, index), KeyMaterialBytes(k, r, index + 1),
                               KeyMaterialBytes(k, r, index + 2));
            break;
        case Field::Byte:
            WriteIntLine(KeyMaterialBytes(k, r, index));
            break;
        case Field::Percent:
            WriteIntLine(KeyMaterialPercents(k, r, index));
            break;
    }
}

// ---- reading ----

void ReadBackgroundLine(const BackgroundLine& b, double* values) {
    switch (b.line) {
        case Line::Real:
            values[b.component] = ReadRealLine();
            break;
        case Line::Integer:
            values[b.component] = ReadIntLine();
            break;
        case Line::Color255: {
            double x, y, z;
            ReadRealTripleLine(x, y, z);
            values[b.component] = x / kColorScale;
            values[b.component + 1] = y / kColorScale;
            values[b.component + 2] = z / kColorScale;
            break;
        }
    }
}

std::uint32_t ReadPackedColor() {
    std::int32_t x, y, z;
    ReadIntTripleLine(x, y, z);
    return PackKeyColor(x, y, z);
}

// The key of an older light in one run of lines (files older than 8).
void ReadLegacyLightRun(int r, int k) {
    KeyLightShape(k, r, 6) = 1;
    KeyLightValues(k, r, 3) = 1;
    KeyLightColors(k, r, 0) = ReadPackedColor();
    KeyLightColors(k, r, 1) = ReadPackedColor();
    ReadRealTripleLine(KeyLightValues(k, r, 0), KeyLightValues(k, r, 1), KeyLightValues(k, r, 2));
    for (int s = 0; s <= 5; ++s) {
        std::int32_t v = ReadIntLine();
        if (s == 1) v = std::max(v / 2, 1);  // the star size counted twice as much then
        KeyLightShape(k, r, s) = static_cast<std::int16_t>(v);
    }
    for (int f = 0; f <= 2; ++f) KeyLightFlags(k, r, f) = ClampByte(ReadIntLine());
}

// Each branch takes exactly the value lines that belong to its key. An unknown key returns false
// before anything is read, which lets ReadPayloadKey offer the same line to the material keys.
bool ReadLightKey(int n, int k, const std::string& key) {
    const int r = n - 1;
    if (key == ">KEY_LIGHT_DATA") {
        // Before version 8 the marker was followed by the bare values of the whole key, so they
        // must be taken here at once. From 8 on the marker stands alone and each value has a key
        // line of its own.
        if (Before(800)) ReadLegacyLightRun(r, k);
        // Files older than 9.01 start with the still light's MaxDistance in colour slot 2; a
        // >KEY_LGT_INTRANGE line, if one follows, replaces it. The record table is indexed by n
        // itself, unlike the key tables with r.
        if (Before(901)) KeyLightColors(k, r, 2) = static_cast<std::uint32_t>(LightRecordTable[n].MaxDistance);
    } else if (key == ">KEY_LGTCOL") {
        KeyLightColors(k, r, 0) = ReadPackedColor();
    } else if (key == ">KEY_LGTHALOCOL") {
        KeyLightColors(k, r, 1) = ReadPackedColor();
    } else if (key == ">KEY_LGTANGLE") {
        ReadRealTripleLine(KeyLightValues(k, r, 0), KeyLightValues(k, r, 1), KeyLightValues(k, r, 2));
    } else if (key == ">KEY_LGTHALOR") {
        KeyLightShape(k, r, 0) = static_cast<std::int16_t>(ReadIntLine());
    } else if (key == ">KEY_LGTSTARSIZE") {
        KeyLightShape(k, r, 1) = static_cast<std::int16_t>(ReadIntLine());
    } else if (key == ">KEY_LGTSTARANGLE") {
        KeyLightShape(k, r, 5) = static_cast<std::int16_t>(ReadIntLine());
    } else if (key == ">KEY_LGTRINGR") {
        KeyLightShape(k, r, 2) = static_cast<std::int16_t>(ReadIntLine());
    } else if (key == ">KEY_LGTRINGW") {
        KeyLightShape(k, r, 3) = static_cast<std::int16_t>(ReadIntLine());
    } else if (key == ">KEY_LGTSPOTSSIZE") {
        KeyLightShape(k, r, 4) = static_cast<std::int16_t>(ReadIntLine());
    } else if (key == ">KEY_LGTSTARW") {
        KeyLightFlags(k, r, 0) = ClampByte(ReadIntLine());
    } else if (key == ">KEY_LGTLFLAREIC") {
        KeyLightFlags(k, r, 1) = ClampByte(ReadIntLine());
    } else if (key == ">LIGHT_SPOTS_INTENSITY") {
        KeyLightFlags(k, r, 2) = ClampByte(ReadIntLine());
    } else if (key == ">KEY_LGT_R") {
        KeyLightShape(k, r, 6) = static_cast<std::int16_t>(std::clamp<std::int32_t>(ReadIntLine(), 1, INT16_MAX));
    } else if (key == ">KEY_LGT_SCALE") {
        KeyLightValues(k, r, 3) = ReadRealLine();
    } else if (key == ">KEY_LGT_INTRANGE") {
        KeyLightColors(k, r, 2) = static_cast<std::uint32_t>(ReadIntLine());
    } else {
        return false;
    }
    return true;
}

bool ReadCameraKey(int k, const std::string& key) {
    if (key == ">KEY_CAMERA_DATA") {
        if (!Before(800)) return true;
        double x, y, z;
        // The three numbers are read only to move past their line; the two reals behind them give
        // the focus. With a = 50, b = 2 and CameraZoom = 4 the result is 25, and a zoom of 0 gives
        // 0 instead of a division by zero.
        ReadRealTripleLine(x, y, z);
        const double a = ReadRealLine();
        const double b = ReadRealLine();
        KeyCameraFocus(k) = CameraZoom != 0 ? a * b / CameraZoom : 0;
    } else if (key == ">KEY_CAMFOCUS") {
        KeyCameraFocus(k) = ReadRealLine();
    } else if (key == ">KEY_CAMROTATE") {
        double x, y, z;
        ReadRealTripleLine(x, y, z);  // older files kept the angles here too; the frames hold them
    } else {
        return false;
    }
    return true;
}

void CopyCurrentBackgroundValues(int k, int first, int last) {
    for (int c = first; c <= last; ++c) KeyBackgroundValues(k, c) = CurrentBackgroundKeyValue(c);
}

// The key of an older background in one run of lines (files older than 8).
void ReadLegacyBackgroundRun(int k) {
    // The lines have no keys, so their order is the format: two colours, component 6, the height
    // and transparency of cloud layer 0, component 9, the ratio, and from version 4 a third
    // colour. One read too many or too few would shift the rest.
    std::array<std::int32_t, 3> a{}, b{}, c{};
    ReadIntTripleLine(a[0], a[1], a[2]);
    ReadIntTripleLine(b[0], b[1], b[2]);
    KeyBackgroundValues(k, 6) = ReadRealLine();
    KeyCloudLayers(k, 0, 0) = ReadRealLine();
    // The old line holds the complement: 0.3 in the file becomes a stored 0.7.
    KeyCloudLayers(k, 0, 1) = 1 - ReadRealLine();
    KeyBackgroundValues(k, 9) = ReadRealLine();
    const std::int32_t ratio = ReadIntLine();
    if (Before(400)) {
        // Before version 4 there were two colours, and the second is the end colour. It moves to
        // c, and b becomes the middle: channels 100 and 201 give 301 / 2 = 150. Clamping first
        // keeps an out-of-range channel from pulling the mean away.
        c = b;
        for (int i = 0; i < 3; ++i) b[i] = (std::clamp(a[i], 0, 255) + std::clamp(b[i], 0, 255)) / 2;
    } else {
        ReadIntTripleLine(c[0], c[1], c[2]);
    }
    for (int comp : {7, 8, 10, 11}) KeyBackgroundValues(k, comp) = CurrentBackgroundKeyValue(comp);
    for (int i = 0; i < 3; ++i) {
        KeyBackgroundValues(k, i) = a[i] / kColorScale;
        KeyBackgroundValues(k, 3 + i) = KeyBackgroundValues(k, 12 + i) = c[i] / kColorScale;
    }
    ColorMapRecord map{};
    map.Entries[0] = {3, ClampByte(a[0]), ClampByte(a[1]), ClampByte(a[2])};
    map.Entries[1] = {LegacyMiddleColorPosition(ratio), ClampByte(b[0]), ClampByte(b[1]), ClampByte(b[2])};
    map.Entries[2] = {100, ClampByte(c[0]), ClampByte(c[1]), ClampByte(c[2])};
    StoreKeyColorMap(k, map);
}

void StartBackgroundKey(int k) {
    // The defaults go in first because the legacy run then puts its own height and transparency
    // into layer 0; in the other order they could be lost.
    SetDefaultCloudKey(k);
    if (Before(800)) ReadLegacyBackgroundRun(k);
    // Older versions did not animate these: their keys hold the still values.
    if (VersionHundredths() <= 800) CopyCurrentBackgroundValues(k, 15, 25);
    // The limits add up: an 8.00 file gets components 15 to 35 from the still background, a 9.00
    // file 26 to 35, a 10.02 file 34 and 35. Key lines that follow may still replace them.
    if (Before(1001)) CopyCurrentBackgroundValues(k, 26, 29);
    if (Before(1002)) CopyCurrentBackgroundValues(k, 30, 33);
    if (Before(1003)) CopyCurrentBackgroundValues(k, 34, 35);
}

bool ReadBackgroundKey(PayloadReading& s, const std::string& key, std::string& pending) {
    const int k = s.k;
    double values[BackgroundKeyComponents];
    for (int c = 0; c < BackgroundKeyComponents; ++c) values[c] = KeyBackgroundValues(k, c);
    auto readLine = [&](const BackgroundLine& b) {
        ReadBackgroundLine(b, values);
        if (b.component == 8) {
            // The floor is applied before and after halving, so the root never works on less than
            // 0.01. A value of 0.5 from an 8.00 file becomes 0.25 and then 0.5 again; 0.36 from a
            // 9.01 file becomes 0.6, and from 9.02 on it stays as read.
            double haze = std::max(values[8], 0.01);
            if (VersionHundredths() == 800) haze = std::max(haze / 2, 0.01);
            if (Before(902)) haze = std::sqrt(haze);
            values[8] = haze;
        } else if (b.component == 7) {
            values[7] = std::max(values[7], 0.01);
        } else if (b.component == 3 && VersionHundredths() <= 800) {
            for (int i = 0; i < 3; ++i) values[12 + i] = values[3 + i];  // one colour served both then
        }
        for (int c = 0; c < BackgroundKeyComponents; ++c) KeyBackgroundValues(k, c) = values[c];
        return true;
    };
    for (const BackgroundLine& b : kBackgroundHead)
        if (key == b.key) return readLine(b);
    for (const BackgroundLine& b : kBackgroundTail)
        if (key == b.key) return readLine(b);
    for (const BackgroundLine& b : kCloudLines) {
        if (key != b.key) continue;
        if (s.cloudLayer < 0) return true;  // before the key's first layer: its value line is passed over
        double cloud[CloudKeyComponents];
        for (int c = 0; c < CloudKeyComponents; ++c) cloud[c] = KeyCloudLayers(k, s.cloudLayer, c);
        ReadBackgroundLine(b, cloud);
        for (int c = 0; c < CloudKeyComponents; ++c) KeyCloudLayers(k, s.cloudLayer, c) = cloud[c];
        return true;
    }
    if (key == ">KEY_BACKGROUND_DATA") {
        StartBackgroundKey(k);
    } else if (key == ">KEY_BKGCLOUDLAYER") {
        s.cloudLayer = std::min(s.cloudLayer + 1, 9);  // further layers overwrite layer 9
    } else if (key == ">KEY_BKGCOLMAP") {
        // The map passes through a local record because the table stores its bytes apart. A key
        // line that the reader has taken ahead returns in pending and travels back to the caller
        // of ReadPayloadKey.
        ColorMapRecord map = KeyColorMap(k);
        ReadColorMapLines(map, pending);
        StoreKeyColorMap(k, map);
    } else if (key == ">KEY_BKGFOGCOL") {
        double x, y, z;
        ReadRealTripleLine(x, y, z);
        KeyBackgroundValues(k, 0) = x / kColorScale;
        KeyBackgroundValues(k, 1) = y / kColorScale;
        KeyBackgroundValues(k, 2) = z / kColorScale;
    } else if (key == ">KEY_BKGFOGDENS") {
        KeyBackgroundValues(k, 9) = ReadRealLine();
    } else {
        return false;
    }
    return true;
}

bool ReadMaterialField(int r, int k, Field field, int index) {
    switch (field) {
        case Field::Bytes3: {
            std::int32_t x, y, z;
            ReadIntTripleLine(x, y, z);
            KeyMaterialBytes(k, r, index) = ClampByte(x);
            KeyMaterialBytes(k, r, index + 1) = ClampByte(y);
            KeyMaterialBytes(k, r, index + 2) = ClampByte(z);
            break;
        }
        case Field::Byte:
            KeyMaterialBytes(k, r, index) = ClampByte(ReadIntLine());
            break;
        case Field::Percent:
            KeyMaterialPercents(k, r, index) =
                static_cast<std::int16_t>(std::clamp<std::int32_t>(ReadIntLine(), INT16_MIN, INT16_MAX));
            break;
    }
    return true;
}

bool ReadMaterialKey(int n, int k, const std::string& key) {
    const int r = n - 1;
    for (const MaterialLine& m : kMaterialLines)
        if (key == m.key) return ReadMaterialField(r, k, m.field, m.index);
    if (key.rfind(">KEY_MLS", 0) != 0) return false;
    for (int layer = 0; layer < 3; ++layer) {
        for (const MaterialLine& m : kLayerLines) {
            if (key != LayerKey(layer, m.key)) continue;
            // For layer 2 the ending _HIP is byte 6 + 19 + 22 = 47 and _A is percentage 1 + 2 + 4
            // = 7. WriteMaterialKeyPayload computes the same offsets, and both must stay equal.
            const int index = m.index + (m.field == Field::Percent ? 2 + 2 * layer : 19 + 11 * layer);
            if (std::strcmp(m.key, "_PIP") == 0 && !UndoFormActive) {
                // Files have carried the patch blend as a real; the undo form writes it as the
                // integer it is, in hexadecimal, which only the integer reader takes back.
                KeyMaterialBytes(k, r, index) = ClampByte(static_cast<std::int32_t>(std::lround(ReadRealLine())));
                return true;
            }
            return ReadMaterialField(r, k, m.field, index);
        }
    }
    return false;
}

}  // namespace

void WriteDataKeyPayload(int n, int k) {
    const int r = n - 1;
    const std::int16_t kind = ObjectKind[n];
    if (kind == KindLight) {
        WriteLightKey(n, k);
    } else if (kind == KindCamera) {
        WriteFileLine(">KEY_CAMERA_DATA");
        WriteRealKey(">KEY_CAMFOCUS", KeyCameraFocus(k));
    } else if (kind == KindBackground) {
        WriteBackgroundKey(k);
    } else {
        WriteIntKey(">KEY_ALGT_INTRANGE", static_cast<std::int32_t>(KeyLightColors(k, r, 2)));
        WritePackedColor(">KEY_ALGTCOL", KeyLightColors(k, r, 0));
    }
}

void WriteMaterialKeyPayload(int n, int k) {
    const int r = n - 1;
    for (const MaterialLine& m : kMaterialLines) WriteMaterialLine(m.key, m.field, r, k, m.index);
    for (int layer = 0; layer < 3; ++layer)
        for (const MaterialLine& m : kLayerLines)
            WriteMaterialLine(LayerKey(layer, m.key), m.field, r, k,
                              m.index + (m.field == Field::Percent ? 2 + 2 * layer : 19 + 11 * layer));
}

void PresetDataKey(PayloadReading& s) {
    // Without this a new key would go on counting from the previous key's last cloud layer and
    // fill the wrong ones.
    s.cloudLayer = -1;
    const int n = s.n;
    if (ObjectKind[n] >= KindLight) return;
    const LightRecord& l = LightRecordTable[n];
    // The file may lack either line, so the key starts with the still light's colour and a range
    // of 3200; lines read later replace them. Kinds from KindLight upwards have already returned.
    KeyLightColors(s.k, n - 1, 0) = PackKeyColor(l.ColorR, l.ColorG, l.ColorB);
    KeyLightColors(s.k, n - 1, 2) = 3200;
}

bool ReadPayloadKey(PayloadReading& s, std::string& key) {
    // The incoming line is moved aside so that key is free to carry a line read ahead. The clear
    // is needed because the content of a moved-from string is unspecified.
    const std::string line = std::move(key);
    key.clear();
    const int n = s.n;
    const int r = n - 1;
    const std::int16_t kind = ObjectKind[n];
    if (kind == KindCamera) {
        if (ReadCameraKey(s.k, line)) return true;
    } else if (kind == KindBackground) {
        if (ReadBackgroundKey(s, line, key)) return true;
    } else if (kind == KindLight) {
        if (ReadLightKey(n, s.k, line)) return true;
    } else if (line == ">KEY_ALGT_INTRANGE") {
        KeyLightColors(s.k, r, 2) = static_cast<std::uint32_t>(ReadIntLine());
        return true;
    } else if (line == ">KEY_ALGTCOL") {
        KeyLightColors(s.k, r, 0) = ReadPackedColor();
        return true;
    }
    // The material keys are tried for each kind, after the data keys. If that fails too, the line
    // goes back unchanged, so the caller still has it to work with.
    if (ReadMaterialKey(n, s.k, line)) return true;
    key = line;
    return false;
}
