#pragma once
// Scroll bars and sliders.
//
// Scroll bar: the value runs from min to max - largeChange + 1; largeChange is the page the
// thumb stands for, so a list of n lines showing v of them takes min 0 and
// max = largeChange + (n - v) - 1. The arrows step by smallChange (held down they repeat), a
// press on the track pages by largeChange towards the pointer (repeating too), and the thumb
// can be dragged: Scrolling is raised with each new value while it moves and Scroll once when it
// is released. Every other change by the user (arrows, track, keys, wheel) raises Scroll. Events
// carry the new value in Event::value.
//
// Slider: the value runs from min to max; the thumb is dragged or moved by the keys, a press
// beside the thumb pages by largeChange. Tick marks every tickFrequency values, and an optional
// selection band. Scroll is raised with each value the user gives it (while dragging too).
#include "platform/ui/controls_basic.h"

namespace plat {

WindowId CreateScrollBar(const ControlSpec& spec, bool vertical);
bool IsScrollBar(WindowId window);
// The value is kept within the new range; nothing is raised.
void SetScrollRange(WindowId bar, int min, int max);
void SetScrollSteps(WindowId bar, int smallChange, int largeChange);
void SetScrollValue(WindowId bar, int value);
int GetScrollValue(WindowId bar);
int GetScrollMin(WindowId bar);
int GetScrollMax(WindowId bar);
int GetScrollSmallChange(WindowId bar);
int GetScrollLargeChange(WindowId bar);
// Where the thumb lies now (client coordinates; empty when the range leaves nothing to scroll).
Rect ScrollThumbRect(WindowId bar);

WindowId CreateSlider(const ControlSpec& spec, bool vertical = false);
void SetSliderRange(WindowId slider, int min, int max);
void SetSliderSteps(WindowId slider, int smallChange, int largeChange);
void SetSliderTickFrequency(WindowId slider, int frequency);  // 0: no ticks
void SetSliderSelection(WindowId slider, int start, int length);  // length 0: no band
void SetSliderValue(WindowId slider, int value);
int GetSliderValue(WindowId slider);
int GetSliderMin(WindowId slider);
int GetSliderMax(WindowId slider);
int GetSliderTickFrequency(WindowId slider);
int GetSliderSelStart(WindowId slider);
int GetSliderSelLength(WindowId slider);
// The thumb's rectangle (client coordinates).
Rect SliderThumbRect(WindowId slider);

}  // namespace plat
