#pragma once
// The landscape state at its start values over the program's noise tables, with helpers that
// lay out a small grid and switch every shaping pass off, and a headless screen with a frame
// window for the preview and the editor's controls.
#include <gtest/gtest.h>

#include <memory>

#include "generators/landscape_state.h"
#include "materials/material_editor_state.h"
#include "model/builtin_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/host/headless.h"
#include "platform/ui/window.h"
#include "ui/control_tables.h"

namespace landscape_test {

class LandscapeTest : public ::testing::Test {
public:
    void SetUp() override {
        FarDistance = 16777216;
        WorldLimit = FarDistance / 2;
        FillNoiseOctaveAmplitudes();
        FillRandomTables();
        FillBuiltinColorMaps();
        LanguageCode = "GB";
        SetLandscapeStartValues();
        LandscapePage = 0;
        LandscapeCountsLabel = LandscapeEditedMarker = LandscapeColorMapBar = 0;
        LandscapeImage.clear();
        PreviewBuffer.clear();
        PreviewWidth = PreviewHeight = 0;
        PreviewWindow = 0;
    }

    // An nx x nz grid over W x D with its spacing, every height h.
    static void Grid(int nx, int nz, double W, double D, float h = 0) {
        LandscapeGridX = static_cast<std::int16_t>(nx);
        LandscapeGridZ = static_cast<std::int16_t>(nz);
        LandscapeWidth = W;
        LandscapeDepth = D;
        LandscapeGridDX = W / (nx - 1);
        LandscapeGridDZ = D / (nz - 1);
        LandscapeHeights.Dim(nx, nz);
        LandscapeHeights.Fill(h);
    }

    // Noise, border, pedestal and every effect off.
    static void AllPassesOff() {
        LandscapeNoise = LandscapeFlatBorder = LandscapePedestal = LandscapePlateau = 0;
        LandscapeDunes = LandscapePeak = LandscapeCrater = LandscapeTerrace = LandscapeCracks = 0;
    }

    static float At(int i, int j) { return LandscapeHeights(i, j); }
};

// The same with a headless screen and one plain window of client size 300 x 300.
class LandscapeWindowTest : public LandscapeTest {
protected:
    void SetUp() override {
        LandscapeTest::SetUp();
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        InitControlTables();
        plat::WindowParams p;
        p.style = 0;
        p.rect = {100, 100, 400, 400};
        win_ = plat::CreateWindow(p);
        host_->RunUntilIdle();
    }
    void TearDown() override {
        LandscapeCountsLabel = LandscapeEditedMarker = LandscapeColorMapBar = 0;
        PreviewWindow = 0;
        plat::DestroyWindow(win_);
        host_.reset();
    }

    std::uint32_t Pixel(int x, int y) const { return plat::GetWindowPixel(win_, x, y); }

    std::unique_ptr<plat::HeadlessHost> host_;
    plat::WindowId win_ = 0;
};

}  // namespace landscape_test
