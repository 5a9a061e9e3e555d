#pragma once
// Loading a bitmap from a file, or one of the pictures carried inside the program (":ridizu01").
#include <cstdint>
#include <string>

// A bitmap handle owned by the caller (free it with plat::DeleteObject); 0 when the file or
// picture cannot be loaded.
std::uint32_t LoadBitmapHandle(const std::string& name);
// A picture from the ICONS folder, owned as above; 0 when the name is empty or the file is missing.
std::int32_t LoadIconBitmap(const std::string& name);
