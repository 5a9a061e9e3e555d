// The pictures of the primitive menus, the patch rows and the object tree's kind icons.
#include <string>

#include "desk/tool_bars.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "shell/tool_bar_building.h"
#include "ui/draw_bitmap.h"

namespace {

struct PictureFile {
    int entry;
    const char* name;
};

constexpr PictureFile PrimitivePictureFiles[] = {
    {1, "Mbox.bmp"},       {2, "MaSphere.bmp"},   {3, "MaDisc.bmp"},     {4, "MaCylClose.bmp"},
    {5, "MaCylOpen.bmp"},  {6, "MaEllipsoid.bmp"}, {7, "MaCone.bmp"},     {8, "MaTCone.bmp"},
    {9, "MaTorus.bmp"},    {10, "MaHyperbo.bmp"}, {20, "N_AddRowL.bmp"}, {21, "N_AddRowR.bmp"},
    {22, "N_AddRowU.bmp"}, {23, "N_AddRowD.bmp"},
};

constexpr const char* KindIconFiles[13] = {
    "obsel_ob.bmp",  "obsel_cam.bmp", "obsel_bkg.bmp",  "obsel_lgt.bmp",  "obsel_pla.bmp",
    "obsel_f.bmp",   "obsel_cyl.bmp", "obsel_cle.bmp",  "obsel_nurb.bmp", "obsel_fire.bmp",
    "obsel_bone.bmp", "obselarealgt.bmp", "obselhand.bmp",
};

// The file of the icons folder as a bitmap; 0 when it is not there or cannot be read.
std::int32_t LoadIconFile(const std::string& name) {
    const std::string path = IconFolder + name;
    return plat::FileExists(path) ? LoadBmpBitmap(path) : 0;
}

}  // namespace

std::int32_t LoadBmpBitmap(const std::string& path) { return static_cast<std::int32_t>(LoadBitmapHandle(path)); }

void LoadPrimitiveBitmaps() {
    for (const PictureFile& f : PrimitivePictureFiles)
        PrimitiveBitmaps[static_cast<std::size_t>(f.entry)] = LoadIconFile(f.name);
}

void LoadObjectSelectBitmaps() {
    for (std::size_t k = 0; k < ObjectKindIcons.size(); ++k) {
        ObjectKindIcons[k][0] = LoadIconFile(KindIconFiles[k]);
        ObjectKindIcons[k][1] = LoadIconFile(std::string("d") + KindIconFiles[k]);
    }
}
