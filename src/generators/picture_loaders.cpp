// Finding and reading pictures by name for the tracing picture and the backdrops.
#include "generators/picture_loaders.h"

#include <cstdlib>

#include "model/program_paths.h"
#include "platform/image/image_dc.h"
#include "platform/image/imaging.h"
#include "platform/sys/paths.h"
#include "project/line_layer.h"
#include "ui/messages.h"

namespace {

// The folder part of a search entry: everything up to and including its last separator.
std::string FolderOf(const std::string& entry) {
    const std::size_t cut = entry.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : entry.substr(0, cut + 1);
}

// The path of the first existing file among the search folders, or "" (CurrentFilePath keeps
// the path tried last).
std::string FindPicture(const std::string& name) {
    static constexpr int kOrder[] = {4, 0, 1, 2, 3};
    for (const int k : kOrder) {
        const std::string& entry = BitmapSearchPaths[static_cast<std::size_t>(k)];
        // No project opened yet: its entry is skipped.
        if (k == 4 && entry.empty()) continue;
        CurrentFilePath = FolderOf(entry) + name;
        if (plat::IsRegularFile(CurrentFilePath)) return CurrentFilePath;
    }
    return {};
}

// Reads the picture into a buffer of the imaging library (released with ISFree by the caller).
std::uint8_t* ReadPicture(const std::string& name, int& width, int& height, bool report) {
    const std::string path = FindPicture(name);
    if (path.empty()) {
        if (report) QueueImageNotFoundMessage(name);
        return nullptr;
    }
    const plat::ImageFormat format = plat::ImageFormatOfPath(path);
    if (format == plat::ImageFormat::Unknown) {
        if (report) QueueImageFormatMessage();
        return nullptr;
    }
    plat::ImageSource* source = plat::ISOpenFileSource(path);
    if (!source) {
        if (report) QueueImageFileMessage(path);
        return nullptr;
    }
    std::uint8_t* rgb = plat::ISReadToRGB(source, format, width, height);
    plat::ISCloseSource(source);
    if (rgb && (width <= 0 || height <= 0)) {
        plat::ISFree(rgb);
        rgb = nullptr;
        plat::ISSetLastError(plat::kImageCorrupt);
    }
    if (!rgb && report) QueueImageFileMessage(path);
    return rgb;
}

}  // namespace

bool LoadImageRGB(const std::string& file, std::int32_t& width, std::int32_t& height, bool report,
                  std::vector<std::uint8_t>& pixels) {
    pixels.clear();
    int w = width, h = height;
    std::uint8_t* rgb = ReadPicture(file, w, h, report);
    width = w;
    height = h;
    if (!rgb) return false;
    pixels.assign(rgb, rgb + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    plat::ISFree(rgb);
    return true;
}

plat::GdiHandle LoadImageBitmap(plat::Dc* dc, const std::string& file, std::int32_t& width, std::int32_t& height,
                                bool report) {
    int w = width, h = height;
    std::uint8_t* rgb = ReadPicture(file, w, h, report);
    width = w;
    height = h;
    if (!rgb) return 0;
    const plat::GdiHandle bitmap = plat::ISRGBToHBITMAP(rgb, w, h, nullptr, dc);
    plat::ISFree(rgb);
    if (!bitmap && report) QueueImageFileMessage(CurrentFilePath);
    return bitmap;
}
