#pragma once
// Command ids of the main window: what menu items, tool-bar buttons and shortcut keys hand to
// the menu command dispatcher. They never change while the program runs.
#include <cstdint>

// File menu.
inline constexpr int CommandProjectLibrary = 2;
inline constexpr int CommandOpenMerge[2] = {3, 4};  // open, merge
inline constexpr int CommandSave = 5;
inline constexpr int CommandSaveAs = 6;
inline constexpr int CommandSaveGroup = 7;
inline constexpr int CommandNew = 8;
inline constexpr int CommandRenderWindow = 9;
inline constexpr int CommandPreferences = 10;
inline constexpr int CommandExit = 11;
inline constexpr int CommandRecentProject = 400;  // + entry index

// Edit menu and tool modes.
inline constexpr int CommandUndo = 13;
inline constexpr int CommandUndoHistory = 14;
inline constexpr int CommandRedo = 15;
inline constexpr int CommandRedoHistory = 16;
inline constexpr int CommandModeCamera = 17;
inline constexpr int CommandModeMove = 18;
inline constexpr int CommandModeScale = 19;
inline constexpr int CommandModeRotate = 20;
inline constexpr int CommandModeView = 21;
inline constexpr int CommandModeMeshEdit = 22;
inline constexpr int CommandModeBones = 23;
inline constexpr int CommandModeDeformer = 24;
inline constexpr int CommandDeformations = 25;
inline constexpr int CommandShowAsBox = 26;

// Render menu.
inline constexpr int CommandRenderStillPreview = 33;
inline constexpr int CommandRenderStill = 34;
inline constexpr int CommandRenderAnimationPreview = 35;
inline constexpr int CommandRenderAnimation = 36;

// Scene menu.
inline constexpr int CommandRenderSettings = 41;
inline constexpr int CommandLightEditor = 42;
inline constexpr int CommandBackgroundColors[2] = {43, 44};  // background editor, viewport colours
inline constexpr int CommandAnimationEditor = 45;
inline constexpr int CommandParticleEditor = 46;
// The render settings of the last item: those of the autostereogram, the one render dialog
// beside the render settings, with its still and animated renders.
inline constexpr int CommandAnimationSettings = 47;

// Objects menu.
inline constexpr int CommandObjectTree = 48;
inline constexpr int CommandExtrude = 49;
inline constexpr int CommandLathe = 50;
inline constexpr int CommandPatchSurface = 51;
inline constexpr int CommandMeshPrimitives = 52;
inline constexpr int CommandAnalyticPrimitives = 53;
inline constexpr int CommandLandscape = 54;
inline constexpr int CommandGroundPlane = 55;
inline constexpr int CommandText3D = 56;
inline constexpr int CommandFormulaSurface = 57;
inline constexpr int CommandHelperObject = 58;
inline constexpr int CommandMaterialEditor = 59;
inline constexpr int CommandStatistics = 60;
inline constexpr int CommandMeshPrimitive = 121;      // 121..129
inline constexpr int CommandAnalyticPrimitive = 130;  // 130..133

// View menu (acts on the active viewport).
inline constexpr int CommandViewType = 61;  // + view type 0..6
inline constexpr int CommandShading = 68;   // + shading 0..4
inline constexpr int CommandLines = 73;     // + 0, 1, 2: line styles 0, 2, 3
inline constexpr int CommandLinesVariant = 76;
inline constexpr int CommandNormals = 77;
inline constexpr int CommandSkinSeeThrough = 78;
inline constexpr int CommandSkinHidden = 79;
inline constexpr int CommandBonesHidden = 80;
inline constexpr int CommandBackdrop = 81;
inline constexpr int CommandBackdropFile = 82;
inline constexpr int CommandOpenGL = 83;
inline constexpr int CommandApplyDisplayToAll = 84;

// Window menu.
inline constexpr int CommandCascade = 85;
inline constexpr int CommandTile = 86;
inline constexpr int CommandArrangeIcons = 87;
inline constexpr int CommandCloseViewport = 88;
inline constexpr int CommandNewViewport = 89;
inline constexpr int CommandSaveViewports = 90;
inline constexpr int CommandActivateViewport = 500;  // + slot 1..10

// Help menu.
inline constexpr int CommandHelp = 92;
inline constexpr int CommandHelpTopic = 93;
inline constexpr int CommandWebPage = 95;
inline constexpr int CommandMailLink = 96;
inline constexpr int CommandAbout = 97;

// The profile editor's menu bars (its own loop carries them out).
inline constexpr int CommandProfileNew = 100;
inline constexpr int CommandProfileOpen = 101;
inline constexpr int CommandProfileExtrude = 102;
inline constexpr int CommandProfileTube = 103;
inline constexpr int CommandProfileLatheTube = 104;
inline constexpr int CommandProfileTemplate = 105;
inline constexpr int CommandProfileAbout = 106;
inline constexpr int CommandExitProfileEditor = 107;
inline constexpr int CommandProfileLathe = 108;

// Undo and redo history entries: 300 + entry.
inline constexpr int CommandHistoryEntry = 300;

// Tool-bar switches that are their own command.
inline constexpr int CommandSnapSwitch = 1091;
inline constexpr int CommandGridSwitch = 1093;
inline constexpr int CommandGridStep = 1094;

// Controls of the tool bars with fixed ids.
inline constexpr int VPSnapComboId = 1092;
inline constexpr int FrameFieldId = 1150;
inline constexpr int ZoomComboId = 1197;
inline constexpr int SetComboId = 1198;
