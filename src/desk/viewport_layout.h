#pragma once
// The viewport windows: one record per slot 1..10 (slot 0 is never used; slots 1..ViewportCount
// are the open windows in opening order), their backdrop files, dirty bits and drawing areas.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

inline int32_t ScreenWidth = 1280;   // primary screen, pixels
inline int32_t ScreenHeight = 1024;

// One viewport window.
struct ViewportRecord {
    plat::WindowId Window = 0;  // 0 for a free slot
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;  // outer placement in the viewport area
    std::int32_t ClientWidth = 0, ClientHeight = 0;    // drawing area when the buffers were made
    std::int32_t GlBitmap = 0;                         // OpenGL target; always 0 (OpenGL is off)
    std::vector<std::uint8_t> ColorBuffer;             // ClientWidth x ClientHeight x 3; empty = none
    std::vector<std::int32_t> DepthBuffer;             // ClientWidth x ClientHeight; empty = none
    std::int32_t BackdropOn = 0;
    std::vector<std::uint8_t> BackdropPixels;          // the loaded backdrop (RGB); empty = none
    std::int32_t BackdropWidth = 0, BackdropHeight = 0;
    std::int32_t SkinSeeThrough = 0, SkinHidden = 0, BonesHidden = 0;
    std::int16_t ViewType = 0;  // 0 camera view; 1..6 plane views
    std::int16_t Shading = 0;   // 0, 1 lines; 2..4 shaded
    std::int16_t Lines = 0;     // 0, 2, 3 or their marked variants 1, 4, 5
    std::int16_t Normals = 0;   // always 0 in a camera view
    std::int16_t MenuItemId = 0;   // 500 + slot
    std::int16_t WindowIndex = 0;  // the window is Win_(10 + WindowIndex)
    std::int16_t ScratchMark = 0;  // work mark of the window-number search
    std::int16_t State = 0;        // 1 maximised, 2 minimised, 0 normal (when the layout is stored)
};

inline std::int16_t ViewportCapacity = 10;
inline int32_t ViewportCount = 0;        // viewport slots in use
inline int32_t SavedViewportCount = 0;   // windows of the saved layout (settings file)
inline std::uint8_t ViewportWindowsOpening = 0;  // windows are made from a layout: paints draw nothing
inline std::uint8_t ViewportsReopening = 0;      // windows are re-made after the profile editor

inline std::vector<ViewportRecord> ViewportRecordTable;  // [0..10]
inline std::vector<std::string> ViewportBitmapFile;      // [0..10]; "test.tga" for a free slot
inline std::vector<bool> ViewportDirty;                  // [0..10]; set = the back buffer is out of date
inline std::vector<std::string> ViewTypeName = std::vector<std::string>(7);  // names of view types 0..6

// Drawing area and its centre of each viewport slot 0..10.
inline std::vector<int32_t> ViewRectLeft = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewRectRight = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewRectTop = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewRectBottom = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewCenterX = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewCenterY = std::vector<int32_t>(11);

// A plane view looks along an axis; the camera view (type 0) through the camera.
inline bool IsPlaneView(int slot) {
    return slot >= 1 && slot < static_cast<int>(ViewportRecordTable.size()) && ViewportRecordTable[slot].ViewType != 0;
}
