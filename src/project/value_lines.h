#pragma once
// Value-line helpers shared by the block readers and writers of the project file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "project/line_layer.h"
#include "project/project_file.h"
#include "model/table.h"

namespace value_lines {

// The VERSION of the file being read in hundredths (8 for "8", 805 for "8.05").
inline long VersionHundredths() { return std::lround(FileVersion * 100.0); }

// A colour component 0..1 as the whole number nearest to component x 255.
inline std::uint8_t ToByte(double component) {
    return static_cast<std::uint8_t>(std::clamp<long>(std::lround(component * 255.0), 0, 255));
}

inline void WriteColorKey(const char* key, double r, double g, double b) {
    WriteFileLine(key);
    WriteIntTripleLine(ToByte(r), ToByte(g), ToByte(b));
}

template <class T>
void ReadColor(T& r, T& g, T& b) {
    std::int32_t x, y, z;
    ReadIntTripleLine(x, y, z);
    r = static_cast<T>(x / 255.0);
    g = static_cast<T>(y / 255.0);
    b = static_cast<T>(z / 255.0);
}

inline void WriteIntKey(const char* key, std::int32_t v) {
    WriteFileLine(key);
    WriteIntLine(v);
}

inline void WriteRealKey(const char* key, double v) {
    WriteFileLine(key);
    WriteRealLine(v);
}

inline void WriteSwitch(const char* key, bool on) {
    if (on) WriteFileLine(key);
}

// The seven points of an axis frame of object n, one line of three reals each.
// Passes over a block's lines up to its end key or the end of the file, stepping over typed blocks.
inline void PassOverBlock(const char* endKey) {
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == endKey || line == ">EOF" || FileEndReached) return;
        if (TypedBlockElementSize(line) > 0) SkipTypedBlock(line);
    }
}

inline void WriteFrameLines(const char* key, const Table<double, 3>& frame, int n) {
    WriteFileLine(key);
    for (int p = 0; p <= 6; ++p) WriteRealTripleLine(frame(n, p, 0), frame(n, p, 1), frame(n, p, 2));
}

inline void ReadFrameLines(Table<double, 3>& frame, int n) {
    for (int p = 0; p <= 6; ++p) ReadRealTripleLine(frame(n, p, 0), frame(n, p, 1), frame(n, p, 2));
}

// The middle colour of an old three-colour range sits at 100 - 50 div ratio percent; a ratio
// of 0, which would divide by zero, puts it half-way.
inline std::uint8_t LegacyMiddleColorPosition(std::int32_t ratio) {
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(ratio > 0 ? 100 - 50 / ratio : 50, 0, 255));
}

// Old noise scales (files of VERSION 8 and below) become a global scale, limited to 0..1,
// and scales relative to the largest of them.
template <class T>
void ConvertOldNoiseScales(double& x, double& y, double& z, T& globalScale) {
    const double m = std::max({x, y, z});
    const double d = std::max(m, 0.01);
    globalScale = static_cast<T>(std::clamp(2 * m * d, 0.0, 1.0));
    x /= d;
    y /= d;
    z /= d;
}

}  // namespace value_lines
