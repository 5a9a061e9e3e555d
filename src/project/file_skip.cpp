/*
 * Moves a numbered channel's C stream relative to where it stands; zero bytes succeed without a
 * seek.
 */
#include "project/file_skip.h"

#include "project/file_channels.h"

bool SkipFileBytes(int channel, std::int64_t n) {
    if (channel < 0 || channel > FileChannelLast) return false;
    std::FILE* f = FileChannelHandle[channel];
    if (f == nullptr) return false;
    if (n == 0) return true;
    return fseeko(f, static_cast<off_t>(n), SEEK_CUR) == 0;
}
