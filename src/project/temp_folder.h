#pragma once
// Stand-in: where the program makes its temporary files; lacks the settings that change it.
#include <cstdint>
#include <string>

// 1: temporary files go to TempFolder; 0: to the platform's temporary folder.
inline std::int32_t TempFolderMode = 0;
inline std::string TempFolder;
