#pragma once
// The painters and switch routines of the control kinds, as the painting, press tracking,
// keyboard and tool-tip code call them. Each kind's own file installs its procedures here
// (spin and edit fields, buttons, labels and group boxes, pictures, dials, sliders, colour-map
// bars); an entry left empty is skipped, so a kind that is not installed is simply not drawn.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

struct ControlKindProcedures {
    // Painters of whole controls, called by DrawControls in creation order.
    void (*DrawSpinField)(plat::Dc& dc, int slot) = nullptr;
    void (*DrawEditField)(plat::Dc& dc, int slot) = nullptr;  // numeric and text fields
    void (*DrawSlider)(plat::Dc& dc, int slot) = nullptr;
    void (*DrawGroupBox)(plat::Dc& dc, int slot) = nullptr;
    void (*DrawSeparator)(plat::Dc& dc, int slot) = nullptr;
    void (*DrawLabel)(plat::Dc& dc, int slot) = nullptr;
    void (*DrawPicture)(plat::Dc& dc, int slot) = nullptr;
    void (*DrawColorMapBar)(plat::Dc& dc, int slot) = nullptr;
    void (*DrawDial)(plat::Dc& dc, int slot) = nullptr;
    // state: 0 drawn pressed, 1 drawn normal.
    void (*DrawButton)(plat::Dc& dc, int slot, int state) = nullptr;

    // Press tracking and hover highlight.
    // part: 0 lower arrow, 2 upper arrow; state as for DrawButton.
    void (*DrawSpinArrows)(plat::Dc& dc, int slot, int part, int state) = nullptr;
    // state 1 raised border one pixel inside, 0 the flat (pressed) look.
    void (*DrawPressedBorder)(plat::Dc& dc, int slot, int state) = nullptr;
    double (*DialValueAt)(int slot, int x, int y) = nullptr;
    void (*DrawImageButton)(int slot, plat::Dc& dc, int state, bool pressed, bool hovered) = nullptr;
    // Opens the edit box over the field's value box and returns the typed text.
    std::string (*EditFieldText)(plat::WindowId window, int slot) = nullptr;

    // Switch routines of buttons.
    void (*SetOptionButton)(int slot, bool repaint) = nullptr;
    void (*ToggleButton)(int slot, bool repaint) = nullptr;
    void (*FlashButton)(int slot) = nullptr;

    // The group box that carries the text of a shown tool tip.
    int (*CreateGroupBox)(plat::WindowId window, int x, int y, int width, int height,
                          const std::string& title, int alignment, int style) = nullptr;
};

inline ControlKindProcedures ControlKindProcs;
