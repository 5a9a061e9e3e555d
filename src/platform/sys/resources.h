#pragma once
// Files carried inside the executable, opened by ":" names (":gb", ":ridizu01").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

struct ResourceView {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Looks up an embedded resource by its ":" name, ignoring case.
std::optional<ResourceView> FindResource(std::string_view name);

}  // namespace plat
