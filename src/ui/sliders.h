#pragma once
// Sliders: a horizontal track eight pixels high with a knob ten pixels wide whose position
// shows the value between the slider's minimum and maximum.
#include <cstdint>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

// style 0: whole-number values; otherwise real values. The track is centred in height.
int CreateSlider(plat::WindowId window, int command, int left, int top, int width, int height, double minimum,
                 double maximum, double value, double step, std::uint32_t style);

// The knob's place for the value: stores TrackLength and KnobX.
struct SliderGeometry {
    int l = 0, t = 0, r = 0, b = 0;  // inner rectangle
    int knobLeft = 0, knobRight = 0;
};
SliderGeometry ComputeSliderGeometry(int slot);

void DrawSlider(plat::Dc& dc, int slot);
// Repaints track and knob from the current value.
void DrawSliderKnob(plat::Dc& dc, int slot);
// Sets the value and moves the knob at once.
void SetSliderValue(int slot, double value);

void InstallSliderProcedures();
