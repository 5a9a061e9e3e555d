#pragma once
// The editors' preview: a small scene of ground plane, light and shape put together for one
// render and taken away afterwards, the fitting of an object into the preview's space, the
// render with the preview's fixed settings into PreviewBuffer, and the render state that the
// material, light and background previews set aside and put back.
#include <array>
#include <cstdint>
#include <vector>

// Object numbers of the preview's plane, light and shape while the preview scene exists; 0 when
// not made. The shape is the edited object itself in mode 3 and keeps its number afterwards.
inline std::int32_t PreviewPlaneObject = 0, PreviewLightObject = 0, PreviewShapeObject = 0;
// The scale that fitted the last fire object; its lamp is fitted with the same scale.
inline double FireFitScale = 1;
// Previews rendered since start (for the editors' checks and the benchmark).
inline std::int64_t PreviewRenderCount = 0;

// Builds the preview scene for PreviewObjectMode: false, with nothing made, at 4998 objects or
// more, or when the pools cannot take the preview's points and facets.
bool BuildPreviewScene();
// Removes exactly the objects BuildPreviewScene added, and puts back what making them changed
// (the unsaved-changes flag, the light editor's entries, the ground-plane height, the extrusion
// work profile).
void RemovePreviewScene();
// Renders the edited material (ListIndexWork) into PreviewBuffer and shows it in PreviewWindow.
void RenderMaterialPreview();

// What FitObjectForPreview needs to put an object back exactly as it was.
struct PreviewFitRecord {
    int object = 0;
    bool deformed = false;
    bool lamp = false;
    double scale = 1, lift = 0;      // s and y0 of the fit
    std::array<double, 3> centre{};  // the centre the fit worked about
    std::array<double, 6> box{};     // the box it measured
    // Copies of the geometry the fit changes, put back bit for bit.
    std::vector<double> px, py, pz, rx, ry, rz;
    std::array<double, 6> objectBox{}, restBox{};
    std::array<double, 12> orientedBox{}, restOrientedBox{};
    std::array<double, 21> frame{};
    std::array<double, 3> objectCentre{}, restCentre{};
    double globalScale = 1;
};
// mode 1: scales and moves object n into the preview's space (its largest extent 120 units,
// standing on the ground at -50; a fire object 140 units and its lamp with the same scale) and
// fills the record; mode 0: puts the object back from the record.
void FitObjectForPreview(int n, int mode, PreviewFitRecord& record);

// mode 0 sets the render settings, image size, camera and visibility aside; mode 1 puts them
// back and rebuilds the camera rotations. ObjectCount must be the same at both calls.
void SavePreviewRenderState(int mode);
// The camera rotations from CameraAngleX, CameraAngleY, CameraAngleZ (x and y negated).
void RebuildPreviewCameraRotations();
