#include "environment/sky_pages.h"

#include <iterator>

#include "environment/sky_cloud_page.h"
#include "environment/sky_color_page.h"
#include "environment/sky_effect_pages.h"
#include "environment/sky_precipitation_page.h"
#include "environment/sky_star_page.h"

namespace {

// The builder of each page, by page number.
void (*const PageBuilders[])() = {BuildSkyColorPage, BuildCloudLayerPage, BuildAtmospherePage, BuildFogPage,
                                  BuildRainbowPage,  BuildPrecipitationPage, BuildStarFieldPage};

}  // namespace

void BuildSkyEditorPageContent(int page) {
    if (page >= 0 && page < static_cast<int>(std::size(PageBuilders))) PageBuilders[page]();
}

void RemoveSkyEditorPage() {
    // Only the page that stands removes anything; the others answer false.
    RemoveSkyColorPage() || RemoveCloudLayerPage() || RemoveSkyEffectPage() || RemovePrecipitationPage() ||
        RemoveStarFieldPage();
}

bool HandleSkyPageCommand(int command) {
    return HandleSkyColorPageCommand(command) || HandleCloudLayerPageCommand(command);
}
