#pragma once
// The bones tool's panel at the left edge of the main window: the mode group (bone mode, skin
// mode) above the panel of the current mode. The bone panel holds the start-point and create
// buttons, the 3-D cursor fields and the drag locks; the skin panel the edit kinds, the current
// bone's radii and falloff curve, the envelope button, the weight and the point counts. Controls
// are named by their command numbers; their slots are in BonesPanelSlot.
#include <array>

inline std::array<int, 70> BonesPanelSlot{};

// 1 creates the mode group and then the panel of SkinMode; 0 removes them.
void BuildBonesPanel(int build);
void BuildBoneModePanel(int build);
void BuildSkinModePanel(int build);
// Enables and fills the controls of the current mode by the current object, the start point,
// the edit kind and the weight; in skin mode also the point counts.
void RefreshBonesPanel();
// Writes the 3-D cursor into its fields: 0 x, 1 y, 2 z, 3 all three, with one decimal.
void ShowBoneCursorFields(int which);
// The skin's bound and unbound point counts ("0" twice without a skin object).
void ShowSkinPointCounts();
// The captions that follow the edit kind last chosen (group B's title, the envelope button,
// the weight group's label), repainted.
void ShowSkinKindCaptions();
