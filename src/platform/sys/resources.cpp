#include "platform/sys/resources.h"

#include <cctype>

namespace plat::resources {
struct EmbeddedResource { const char* name; const std::uint8_t* data; std::size_t size; };
extern const EmbeddedResource kEmbedded[];
extern const std::size_t kEmbeddedCount;
}  // namespace plat::resources

namespace plat {

static bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<ResourceView> FindResource(std::string_view name) {
    for (std::size_t i = 0; i < resources::kEmbeddedCount; ++i) {
        const auto& r = resources::kEmbedded[i];
        if (SameNameIgnoringCase(name, r.name)) return ResourceView{r.data, r.size};
    }
    return std::nullopt;
}

}  // namespace plat
