#pragma once
// Helpers for the picture tests: reference pictures and files in memory.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace imgtest {

inline std::string Fixture(const std::string& name) { return std::string(QV_FIXTURES) + "/image/" + name; }

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A reference picture as RGBA (alpha 255 where the file has none).
struct Ref {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads binary PPM (P6), PGM (P5) and PAM (P7, RGB_ALPHA) with maxval 255.
inline Ref LoadRef(const std::string& path) {
    std::vector<std::uint8_t> b = ReadFile(path);
    std::string text(b.begin(), b.end());
    Ref r;
    std::size_t pos;
    int channels;
    if (text.compare(0, 2, "P7") == 0) {
        std::size_t end = text.find("ENDHDR\n");
        std::istringstream head(text.substr(3, end - 3));
        std::string key;
        int value;
        channels = 4;
        while (head >> key) {
            if (key == "TUPLTYPE") { head >> key; continue; }
            head >> value;
            if (key == "WIDTH") r.width = value;
            if (key == "HEIGHT") r.height = value;
            if (key == "DEPTH") channels = value;
        }
        pos = end + 7;
    } else {
        std::istringstream head(text);
        std::string magic;
        int maxval;
        head >> magic >> r.width >> r.height >> maxval;
        pos = static_cast<std::size_t>(head.tellg()) + 1;
        channels = magic == "P5" ? 1 : 3;
    }
    const std::size_t n = std::size_t(r.width) * r.height;
    r.rgba.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = b.data() + pos + i * channels;
        for (int c = 0; c < 3; ++c) r.rgba[i * 4 + c] = channels == 1 ? p[0] : p[c];
        r.rgba[i * 4 + 3] = channels == 4 ? p[3] : 255;
    }
    return r;
}

// The largest difference between an RGB (3) or RGBA (4) buffer and the reference's channels.
inline int MaxDiff(const Ref& ref, const std::uint8_t* px, int channels) {
    int worst = 0;
    for (std::size_t i = 0; i < std::size_t(ref.width) * ref.height; ++i)
        for (int c = 0; c < channels; ++c) {
            int d = std::abs(int(ref.rgba[i * 4 + c]) - int(px[i * channels + c]));
            if (d > worst) worst = d;
        }
    return worst;
}

}  // namespace imgtest
