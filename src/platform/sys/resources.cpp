/*
 * Finds a file built into the executable by walking the kEmbedded table from the start, so the
 * first name that matches without case wins.
 */
#include "platform/sys/resources.h"

#include "platform/sys/paths.h"

namespace plat::resources {
struct EmbeddedResource { const char* name; const std::uint8_t* data; std::size_t size; };
extern const EmbeddedResource kEmbedded[];
extern const std::size_t kEmbeddedCount;
}  // namespace plat::resources

namespace plat {

std::optional<ResourceView> FindResource(std::string_view name) {
    for (std::size_t i = 0; i < resources::kEmbeddedCount; ++i) {
        const auto& r = resources::kEmbedded[i];
        // The view points at the table's own bytes; nothing is copied.
        if (SameNameIgnoringCase(name, r.name)) return ResourceView{r.data, r.size};
    }
    return std::nullopt;
}

}  // namespace plat
