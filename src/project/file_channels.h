#pragma once
// The numbered file channels of the program's file readers (channel 1 the project, library
// and settings files, 6 the frame cache, ...): the open files being read. Files being written
// are kept by the line layer (project/line_layer.h).
#include <array>
#include <cstdint>
#include <cstdio>

inline constexpr int FileChannelLast = 9;
inline std::array<std::FILE*, FileChannelLast + 1> FileChannelHandle{};  // nullptr: closed
// Files opened for reading on each channel so far: a reader that keeps a copy of what it reads
// tells by this count that the channel holds another file, even where the handle is the same.
inline std::array<std::uint64_t, FileChannelLast + 1> FileChannelOpenings{};
