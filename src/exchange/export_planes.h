#pragma once
// The ground planes of an export. A plane (kind 5) is infinite to the renderers, and its mesh
// reaches out to the world limit, so written as it stands it would make every exported file
// 16.8 million units wide and other programs would frame the model as a dot. While an export
// runs, each plane it writes is drawn in, within its own plane, to the footprint of the other
// objects the export writes (their box seen along the plane's normal); its height, its facets
// and their order stay. A plane smaller than that footprint, and every plane of an export that
// writes no other object, stay as they are.
#include <array>
#include <cstdint>
#include <vector>

// While it lives, the planes the export writes (mode 1: every geometric object; 2: those
// visible in the current object group) hold their drawn-in points; its end puts every point
// back exactly.
class ExportPlaneScope {
public:
    explicit ExportPlaneScope(int mode);
    ~ExportPlaneScope();
    ExportPlaneScope(const ExportPlaneScope&) = delete;
    ExportPlaneScope& operator=(const ExportPlaneScope&) = delete;

private:
    std::vector<std::int32_t> points_;
    std::vector<std::array<double, 3>> kept_;
};
