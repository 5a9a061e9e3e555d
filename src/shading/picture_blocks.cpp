/*
 * Keeps malloc'd pixel buffers in one map from handle to address and size. A buffer enters through
 * AdoptPictureBlock, which owns it from then on even when it fails, and is freed by a release or
 * when ReplacePictureBlock swaps it. The map and the handle counter have no lock, so two threads
 * must not change the store at once.
 */
#include "shading/picture_blocks.h"

#include <cstdlib>
#include <new>
#include <unordered_map>

namespace {

struct Block {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

std::unordered_map<std::int32_t, Block>& Blocks() {
    static std::unordered_map<std::int32_t, Block> blocks;
    return blocks;
}

// Not reset even by ReleaseAllPictureBlocks, which keeps old handles from naming new blocks.
std::int32_t nextHandle = 1;

Block* Find(std::int32_t handle) {
    if (handle <= 0) return nullptr;
    auto it = Blocks().find(handle);
    return it == Blocks().end() ? nullptr : &it->second;
}

}  // namespace

std::uint8_t* AllocatePictureBuffer(std::size_t size) {
    if (size > PictureBlockByteLimit) return nullptr;
    // malloc(0) may return nullptr, which a caller would take for exhausted memory.
    return static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

std::int32_t AdoptPictureBlock(std::uint8_t* data, std::size_t size) {
    if (!data) return 0;
    // INT32_MAX is not handed out, because the increment after it would overflow.
    if (nextHandle == INT32_MAX) {
        std::free(data);
        return 0;
    }
    try {
        const std::int32_t handle = nextHandle++;
        Blocks().emplace(handle, Block{data, size});
        return handle;
    } catch (const std::bad_alloc&) {
        std::free(data);
        return 0;
    }
}

std::uint8_t* PictureBlockData(std::int32_t handle) {
    const Block* b = Find(handle);
    return b ? b->data : nullptr;
}

std::size_t PictureBlockSize(std::int32_t handle) {
    const Block* b = Find(handle);
    return b ? b->size : 0;
}

bool GrowPictureBlock(std::int32_t handle, std::size_t size) {
    Block* b = Find(handle);
    if (!b || size > PictureBlockByteLimit) return false;
    if (size <= b->size) return true;
    // A failed realloc leaves the old bytes valid; after a success, pointers from an earlier
    // PictureBlockData call may dangle.
    void* grown = std::realloc(b->data, size);
    if (!grown) return false;
    b->data = static_cast<std::uint8_t*>(grown);
    b->size = size;
    return true;
}

void ReplacePictureBlock(std::int32_t handle, std::uint8_t* data, std::size_t size) {
    Block* b = Find(handle);
    if (!b) {
        std::free(data);
        return;
    }
    std::free(b->data);
    b->data = data;
    b->size = size;
}

void ReleasePictureBlock(std::int32_t handle) {
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) return;
    std::free(it->second.data);
    Blocks().erase(it);
}

int ReleaseAllPictureBlocks() {
    const int n = static_cast<int>(Blocks().size());
    for (auto& [handle, block] : Blocks()) std::free(block.data);
    Blocks().clear();
    return n;
}

int PictureBlockCount() { return static_cast<int>(Blocks().size()); }
