#pragma once
// A kind icon for the drawing tests: a solid red 16 x 16 picture with an all-black (opaque)
// mask, entered for meshes; freed when the fixture goes.
#include <cstdint>

#include "desk/tool_bars.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"

namespace shell_test {

inline constexpr std::uint32_t kIconRed = 0xFF0000;

class RedMeshIcon {
public:
    RedMeshIcon() {
        plat::Dc* dc = plat::CreateMemoryDc();
        const plat::GdiHandle old = dc->Select(picture_);
        dc->FillRectColor({0, 0, 16, 16}, plat::Rgb(255, 0, 0));
        dc->Select(old);
        plat::DeleteDc(dc);
        ObjectKindIcons[5] = {static_cast<std::int32_t>(picture_), static_cast<std::int32_t>(mask_)};
    }
    ~RedMeshIcon() {
        ObjectKindIcons[5] = {};
        plat::DeleteObject(picture_);
        plat::DeleteObject(mask_);
    }
    RedMeshIcon(const RedMeshIcon&) = delete;
    RedMeshIcon& operator=(const RedMeshIcon&) = delete;

private:
    plat::GdiHandle picture_ = plat::CreateCompatibleBitmap(16, 16);
    plat::GdiHandle mask_ = plat::CreateCompatibleBitmap(16, 16);
};

}  // namespace shell_test
