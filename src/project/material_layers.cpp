/*
 * Writes and reads an object's landscape and bitmap layers as key lines, each followed by the
 * value lines its kind calls for. Tables of keys drive both directions, so one row writes a value
 * and also reads it back. A reader is handed one key, finds its row and stores the value in the
 * layer opened last, which LandscapeLayerCounter, BitmapLayerCount and LegacyBitmapKind remember
 * between calls. With no such layer the value goes to a spare record, because its lines must leave
 * the file either way. Files older than VERSION 7 have a read-only table of their own that fills
 * the same bitmap layers.
 */
#include "project/material_layers.h"

#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/value_lines.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace {

using namespace value_lines;

// A plain value of a record, read or written as the key's one line: an int or a real.
template <class Record, class Field>
void WritePlainKey(const char* key, const Record& r, const Field& field) {
    // The variant holds a pointer to a member, and visiting it runs the lambda with that member's
    // own type, so the field alone picks the real or the integer line.
    std::visit(
        [&](auto member) {
            const auto v = r.*member;
            if constexpr (std::is_floating_point_v<decltype(v)>) WriteRealKey(key, v);
            else WriteIntKey(key, v);
        },
        field);
}

// Counterpart of WritePlainKey, called when the key line has been consumed and its value line is
// next in the file.
template <class Record, class Field>
void ReadPlainValue(Record& r, const Field& field) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(r.*member)>;
            if constexpr (std::is_floating_point_v<T>) r.*member = static_cast<T>(ReadRealLine());
            else r.*member = static_cast<T>(ReadIntLine());
        },
        field);
}

// The counter is below this while a layer is open and rests at 3 once a fourth header has come.
constexpr int kLandscapeLayers = 3;
// Bounds the layer number on writing, opening and reading, so it must not exceed what
// BitmapLayerTable holds for one object.
constexpr int kBitmapLayers = 12;

// ---- Landscape layers -------------------------------------------------------------------

using LandscapeField = std::variant<std::uint8_t LandscapeLayerRecord::*, float LandscapeLayerRecord::*>;

// Chooses how many lines follow a key and where they go; Plain is the one kind that uses the row's
// member pointer.
enum class LandscapeValue { Plain, Color1, Color2, Height, Directions };

struct LandscapeKey {
    const char* key;
    LandscapeValue value;
    // The other rows leave it as {}, a null member pointer, so value has to be tested before field
    // is used.
    LandscapeField field;  // for plain values
};

using L = LandscapeLayerRecord;
// The order of the rows is the order in the file. >TXTLSC_NDISTORTSC has to stay ahead of
// >TXTLSC_NDXYZ, because reading the directions of an old file passes the layer's noise scale to
// the conversion.
const std::array<LandscapeKey, 21> kLandscapeKeys = {{
    {">TXTLSC_ISON", LandscapeValue::Plain, &L::On},
    {">TXTLSC_COL", LandscapeValue::Color1, {}},
    {">TXTLSC_COL2", LandscapeValue::Color2, {}},
    {">TXTLSC_H", LandscapeValue::Height, {}},
    {">TXTLSC_ANG", LandscapeValue::Plain, &L::SlopeAngle},
    {">TXTLSC_HBLEND", LandscapeValue::Plain, &L::HeightBlend},
    {">TXTLSC_ABLEND", LandscapeValue::Plain, &L::AngleBlend},
    {">TXTLSC_RNDISON", LandscapeValue::Plain, &L::RandomOn},
    {">TXTLSC_RNDSCALE", LandscapeValue::Plain, &L::RandomScale},
    {">TXTLSC_CMIXON", LandscapeValue::Plain, &L::ColorMixOn},
    {">TXTLSC_CMIXBSPLINE", LandscapeValue::Plain, &L::ColorMixBspline},
    {">TXTLSC_CMIXSCALE", LandscapeValue::Plain, &L::ColorMixScale},
    {">TXTLSC_CMIXITERAT", LandscapeValue::Plain, &L::ColorMixIterations},
    {">TXTLSC_ISPATCHY", LandscapeValue::Plain, &L::Patchy},
    {">TXTLSC_PATCHINESS", LandscapeValue::Plain, &L::Patchiness},
    {">TXTLSC_PATCHBLEND", LandscapeValue::Plain, &L::PatchBlend},
    {">TXTLSC_NDISTORT_ISON", LandscapeValue::Plain, &L::NoiseDistortOn},
    {">TXTLSC_NDISTORT_BSPLINE", LandscapeValue::Plain, &L::NoiseDistortBspline},
    {">TXTLSC_NDISTORTSC", LandscapeValue::Plain, &L::NoiseDistortScale},
    {">TXTLSC_NDISTORT", LandscapeValue::Plain, &L::NoiseDistort},
    {">TXTLSC_NDXYZ", LandscapeValue::Directions, {}},
}};

// The result points into the table and stays valid; null tells the caller that this is no
// landscape key.
const LandscapeKey* FindLandscapeKey(const std::string& k) {
    for (const LandscapeKey& e : kLandscapeKeys)
        if (k == e.key) return &e;
    return nullptr;
}

void WriteLandscapeValue(const LandscapeKey& e, const L& l) {
    switch (e.value) {
        case LandscapeValue::Color1: WriteColorKey(e.key, l.Color1R, l.Color1G, l.Color1B); return;
        case LandscapeValue::Color2: WriteColorKey(e.key, l.Color2R, l.Color2G, l.Color2B); return;
        case LandscapeValue::Height: WriteRealKey(e.key, l.Height); return;
        case LandscapeValue::Directions:
            WriteFileLine(e.key);
            WriteRealTripleLine(l.NoiseDistortX, l.NoiseDistortY, l.NoiseDistortZ);
            return;
        case LandscapeValue::Plain: WritePlainKey(e.key, l, e.field); return;
    }
}

// Must take exactly the value lines that WriteLandscapeValue puts after the same key, so the two
// switches change together.
void ReadLandscapeValue(const LandscapeKey& e, L& l) {
    switch (e.value) {
        case LandscapeValue::Color1: ReadColor(l.Color1R, l.Color1G, l.Color1B); return;
        case LandscapeValue::Color2: ReadColor(l.Color2R, l.Color2G, l.Color2B); return;
        case LandscapeValue::Height: l.Height = ReadRealLine(); return;
        case LandscapeValue::Directions: {
            double x, y, z;
            ReadRealTripleLine(x, y, z);
            // Up to and including VERSION 8.00 the three values are converted with the layer's
            // noise scale; a file of 8.01 keeps them as read.
            if (VersionHundredths() <= 800) ConvertOldNoiseScales(x, y, z, l.NoiseDistortScale);
            l.NoiseDistortX = static_cast<float>(x);
            l.NoiseDistortY = static_cast<float>(y);
            l.NoiseDistortZ = static_cast<float>(z);
            return;
        }
        case LandscapeValue::Plain: ReadPlainValue(l, e.field); return;
    }
}

// Landscape keys with no layer open, or after a fourth ">TEXTURE_LSLAYER", fill this record
// and are forgotten.
L gSpareLandscapeLayer;

bool ReadLandscapeKey(int n, const std::string& k) {
    if (k == ">TEXTURE_LSLAYER") {
        // The counter goes from -1 to 0, 1 and 2 with the three layers, to 3 with a fourth header
        // and no further, so later headers cannot reopen a layer.
        if (LandscapeLayerCounter < kLandscapeLayers) ++LandscapeLayerCounter;
        // Patchy alone is cleared here; other fields for which the file has no key keep what the
        // record held before.
        if (LandscapeLayerCounter < kLandscapeLayers) LandscapeLayerTable(n, LandscapeLayerCounter).Patchy = 0;
        return true;
    }
    const LandscapeKey* e = FindLandscapeKey(k);
    if (!e) return false;
    const bool open = LandscapeLayerCounter >= 0 && LandscapeLayerCounter < kLandscapeLayers;
    ReadLandscapeValue(*e, open ? LandscapeLayerTable(n, LandscapeLayerCounter) : gSpareLandscapeLayer);
    return true;
}

// ---- Bitmap layers ------------------------------------------------------------------------

using B = BitmapLayerRecord;
using BitmapField =
    std::variant<std::uint8_t B::*, std::int16_t B::*, std::int32_t B::*, float B::*>;

// On reading, a Switch has no value line, Scale and the two file kinds take one line and Frame
// takes four.
enum class BitmapValue { Switch, Plain, Scale, File, AlphaFile, Frame };

struct BitmapKey {
    const char* key;
    BitmapValue value;
    BitmapField field;  // for switches and plain values
};

// >BMP_ON has to stay before >BMP_MAPPING: an unknown mapping switches the layer off, and a switch
// key read after it would turn the layer on again.
const std::array<BitmapKey, 23> kBitmapKeys = {{
    {">BMP_ON", BitmapValue::Switch, &B::On},
    {">BMP_MAPPING", BitmapValue::Plain, &B::Mapping},
    {">BMP_TILE_ON", BitmapValue::Switch, &B::TileOn},
    {">BMP_TILEX_ON", BitmapValue::Switch, &B::TileXOn},
    {">BMP_TILESX", BitmapValue::Plain, &B::TilesX},
    {">BMP_TILEY_ON", BitmapValue::Switch, &B::TileYOn},
    {">BMP_TILESY", BitmapValue::Plain, &B::TilesY},
    {">BMP_MASK_ON", BitmapValue::Switch, &B::MaskOn},
    {">BMP_MASK_COLOR", BitmapValue::Plain, &B::MaskColor},
    {">BMP_MASK_TOL", BitmapValue::Plain, &B::MaskTolerance},
    {">BMP_TRANSOFF_ON", BitmapValue::Switch, &B::TransparencyOff},
    {">BMP_GLEAM_ON", BitmapValue::Switch, &B::GleamOn},
    {">BMP_GLEAMING", BitmapValue::Plain, &B::Gleaming},
    {">BMP_MIP", BitmapValue::Plain, &B::MipLevel},
    {">BMP_BILINEAR_ON", BitmapValue::Switch, &B::BilinearOn},
    {">BMP_SEQUENZ_ON", BitmapValue::Switch, &B::SequenceOn},
    {">BMP_PROJECTION", BitmapValue::Plain, &B::Projection},
    {">BMP_PROANGLE", BitmapValue::Plain, &B::ProjectionAngle},
    {">BMP_SCALE", BitmapValue::Scale, {}},
    {">BMP_FILE", BitmapValue::File, {}},
    {">BMP_ALPHA_ON", BitmapValue::Switch, &B::AlphaOn},
    {">BMP_ALPHA_FILE", BitmapValue::AlphaFile, {}},
    {">BMP_AXIS", BitmapValue::Frame, {}},
}};

// Layer k counts from 0 and comes first in the bitmap tables, while LandscapeLayerTable takes the
// object first. Both are plain ints, so a swap goes unnoticed by the compiler.
void WriteBitmapValue(const BitmapKey& e, int n, int k) {
    const B& b = BitmapLayerTable(k, n);
    switch (e.value) {
        case BitmapValue::Switch: WriteSwitch(e.key, b.*std::get<std::uint8_t B::*>(e.field) != 0); return;
        case BitmapValue::Scale:
            WriteFileLine(e.key);
            WriteRealPairLine(b.ScaleX, b.ScaleY);
            return;
        case BitmapValue::File:
            WriteFileLine(e.key);
            WriteFileLine(BitmapLayerFile(k, n));
            return;
        case BitmapValue::AlphaFile:
            WriteFileLine(e.key);
            WriteFileLine(BitmapLayerAlphaFile(k, n));
            return;
        case BitmapValue::Frame:
            WriteFileLine(e.key);
            // Layer 0 has texture frame 1 and layer 11 has frame 12; frame 0 belongs to no bitmap
            // layer.
            WriteTextureFrame(n, k + 1);
            return;
        case BitmapValue::Plain: WritePlainKey(e.key, b, e.field); return;
    }
}

// Four frame lines that belong to no layer.
void DropFrameLines() {
    // These are the lines ReadTextureFrame would have taken, so the next line read is a key again.
    for (int row = 0; row < 4; ++row) ReadFileLine();
}

// Keys of a layer that is not open (">BMP_" before the first ">BEGIN_BMP") fill these and
// are forgotten.
B gSpareBitmapLayer;
// Takes the file name lines that arrive with no layer open.
std::string gSpareText;

// Works on the layer numbered by BitmapLayerCount: with a count of 3 the values go to layer 2 and
// the frame to frame 3. Nothing here lowers the count at an end line, so the last layer stays the
// target until another one opens.
void ReadBitmapValue(const BitmapKey& e, int n) {
    const int count = SurfaceRecordTable[n].BitmapLayerCount;
    const bool open = count >= 1 && count <= kBitmapLayers;
    const int k = count - 1;
    B& b = open ? BitmapLayerTable(k, n) : gSpareBitmapLayer;
    switch (e.value) {
        // The presence of the key is the whole value; a switch the file leaves out keeps its
        // default from InitBitmapLayer.
        case BitmapValue::Switch: b.*std::get<std::uint8_t B::*>(e.field) = 1; return;
        case BitmapValue::Scale: ReadRealPairLine(b.ScaleX, b.ScaleY); return;
        case BitmapValue::File: (open ? BitmapLayerFile(k, n) : gSpareText) = ReadFileLine(); return;
        case BitmapValue::AlphaFile: (open ? BitmapLayerAlphaFile(k, n) : gSpareText) = ReadFileLine(); return;
        case BitmapValue::Frame:
            if (open) ReadTextureFrame(n, count);
            else DropFrameLines();
            return;
        // The one case that goes on below, since the checks after the switch concern plain values.
        case BitmapValue::Plain: ReadPlainValue(b, e.field); break;
    }
    // Comparing the variants tells which member this row stands for. A file value of 5 ends as
    // mapping 0 with the layer off.
    if (e.field == BitmapField{&B::Mapping} && b.Mapping > 3) {
        b.On = 0;  // a mapping this program does not know: the layer stays, switched off
        b.Mapping = 0;
    }
    // Projection 5 of a file before VERSION 8 is number 7 here; a 5 from a newer file stays 5.
    if (e.field == BitmapField{&B::Projection} && b.Projection == 5 && VersionHundredths() < 800) b.Projection = 7;
}

// Opens the next bitmap layer with its defaults; false when all twelve are in use.
bool OpenBitmapLayer(int n) {
    // A reference into the object's record, so raising it is what makes the layer exist for the
    // readers and the writer.
    std::uint8_t& count = SurfaceRecordTable[n].BitmapLayerCount;
    if (count >= kBitmapLayers) return false;
    ++count;
    // The count was raised first, so the first layer has count 1 and index 0.
    InitBitmapLayer(count - 1, n);
    return true;
}

// Serves files of VERSION 7 and later. >END_BMP has no row in the table, so it yields false like a
// foreign key.
bool ReadBitmapKey(int n, const std::string& k, std::string& pending) {
    if (k == ">BEGIN_BMP") {
        // The count stays at twelve when no layer could be opened, so the keys of a further layer
        // would overwrite the twelfth if they were not skipped.
        if (!OpenBitmapLayer(n)) {
            // A thirteenth layer: passed over up to its end line. A damaged one without that
            // line stops at the end of its object, so the objects after it are still read.
            std::string line;
            do line = ReadFileLine();
            while (line != ">END_BMP" && line != ">END_OBJECT" && line != ">EOF" && !FileEndReached);
            // The loop has already taken this line from the file; handing it back lets the caller
            // still see the end of the object.
            pending = line;
        }
        return true;
    }
    for (const BitmapKey& e : kBitmapKeys)
        if (k == e.key) {
            ReadBitmapValue(e, n);
            return true;
        }
    return false;
}

// ---- Bitmap keys of files older than VERSION 7 ---------------------------------------------

enum class LegacyAction { Open, Tile, Mask, TransparencyOff, Sequence, Projection, Scale, File, Frame, Gleam };

struct LegacyKey {
    const char* key;
    // OpenLegacyLayer also stores this number as the layer's Mapping.
    int kind;  // 0 colour picture, 1 bump picture
    LegacyAction action;
};

// Both families of keys lead to the same actions, and the kind says which open picture a key may
// change.
const std::array<LegacyKey, 17> kLegacyKeys = {{
    {">BITMAP_ON", 0, LegacyAction::Open},
    {">BITMAP_TILE_ON", 0, LegacyAction::Tile},
    {">BITMAP_WHITETRANS_ON", 0, LegacyAction::Mask},
    {">BITMAP_TRANSOFF_ON", 0, LegacyAction::TransparencyOff},
    {">BITMAP_SEQUENZ_ON", 0, LegacyAction::Sequence},
    {">BITMAP_PROJECTION", 0, LegacyAction::Projection},
    {">BITMAP_SCALE", 0, LegacyAction::Scale},
    {">BITMAP_FILE", 0, LegacyAction::File},
    {">BITMAP_AXIS", 0, LegacyAction::Frame},
    {">BITMAP_GLEAM_ON", 0, LegacyAction::Gleam},
    {">BUMPMAP_ON", 1, LegacyAction::Open},
    {">BUMPMAP_TILE_ON", 1, LegacyAction::Tile},
    {">BUMPMAP_SEQUENZ_ON", 1, LegacyAction::Sequence},
    {">BUMPMAP_PROJECTION", 1, LegacyAction::Projection},
    {">BUMPMAP_SCALE", 1, LegacyAction::Scale},
    {">BUMPMAP_FILE", 1, LegacyAction::File},
    {">BUMPMAP_AXIS", 1, LegacyAction::Frame},
}};

void OpenLegacyLayer(int n, int kind) {
    if (!OpenBitmapLayer(n)) {
        // No row has kind -1, so ReadLegacyKey sends what follows to the spare record and not to
        // the twelfth layer.
        LegacyBitmapKind = -1;  // a thirteenth picture: its keys change nothing
        return;
    }
    B& b = BitmapLayerTable(SurfaceRecordTable[n].BitmapLayerCount - 1, n);
    b.Mapping = static_cast<std::uint8_t>(kind);
    b.On = 1;
    LegacyBitmapKind = static_cast<std::int16_t>(kind);
}

void ReadLegacyKey(int n, const LegacyKey& e) {
    if (e.action == LegacyAction::Open) {
        OpenLegacyLayer(n, e.kind);
        return;
    }
    const int count = SurfaceRecordTable[n].BitmapLayerCount;
    // A bump key met while a colour picture is open fails the kind test and goes to the spare
    // record, its value lines still being read. The count test keeps a k of -1 from being used.
    const bool open = LegacyBitmapKind == e.kind && count >= 1;
    const int k = count - 1;
    B& b = open ? BitmapLayerTable(k, n) : gSpareBitmapLayer;
    switch (e.action) {
        case LegacyAction::Tile: b.TileOn = 1; break;
        case LegacyAction::Mask: b.MaskOn = 1; break;
        case LegacyAction::TransparencyOff: b.TransparencyOff = 1; break;
        case LegacyAction::Sequence: b.SequenceOn = 1; break;
        case LegacyAction::Projection: {
            const std::int32_t p = ReadIntLine();
            // The same change of 5 to 7 as in ReadBitmapValue, without a version test because only
            // files before VERSION 7 come here.
            b.Projection = static_cast<std::uint8_t>(p == 5 ? 7 : p);
            break;
        }
        case LegacyAction::Scale: ReadRealPairLine(b.ScaleX, b.ScaleY); break;
        case LegacyAction::File: (open ? BitmapLayerFile(k, n) : gSpareText) = ReadFileLine(); break;
        case LegacyAction::Frame:
            if (open) ReadTextureFrame(n, count);
            else DropFrameLines();
            break;
        case LegacyAction::Gleam:
            b.GleamOn = 1;
            // The old key carries no value, so the layer copies the object's Gleaming as it stands
            // now; a surface value read later does not reach it.
            b.Gleaming = SurfaceRecordTable[n].Gleaming;
            break;
        case LegacyAction::Open: break;
    }
}

bool ReadLegacyBitmapKey(int n, const std::string& k) {
    for (const LegacyKey& e : kLegacyKeys)
        if (k == e.key) {
            ReadLegacyKey(n, e);
            return true;
        }
    return false;
}

}  // namespace

// All three layers are written whatever their On value, because the reader numbers them by
// counting headers and a missing one would shift those after it.
void WriteLandscapeLayers(int n) {
    for (int layer = 0; layer < kLandscapeLayers; ++layer) {
        WriteFileLine(">TEXTURE_LSLAYER");
        for (const LandscapeKey& e : kLandscapeKeys) WriteLandscapeValue(e, LandscapeLayerTable(n, layer));
    }
}

void WriteBitmapLayers(int n) {
    // The limit keeps k inside the twelve layers even if the count were larger.
    const int count = std::min<int>(SurfaceRecordTable[n].BitmapLayerCount, kBitmapLayers);
    for (int k = 0; k < count; ++k) {
        WriteFileLine(">BEGIN_BMP");
        for (const BitmapKey& e : kBitmapKeys) WriteBitmapValue(e, n, k);
        WriteFileLine(">END_BMP");
    }
}

// Landscape keys are accepted from any VERSION, bitmap keys by age: at 6.99 only the old names are
// known, from 7.00 on only those of the newer table.
bool ReadLayerKey(int n, const std::string& k, std::string& pending) {
    if (ReadLandscapeKey(n, k)) return true;
    if (VersionHundredths() < 700) return ReadLegacyBitmapKey(n, k);
    return ReadBitmapKey(n, k, pending);
}
