#include "environment/sky_page_stand_ins.h"

#include "environment/sky_cloud_page.h"
#include "environment/sky_color_page.h"
#include "environment/sky_precipitation_page.h"
#include "environment/sky_star_page.h"
#include "model/call_record.h"

void BuildSkyEditorPageContent(int page) {
    if (page == 0) {
        BuildSkyColorPage();
        return;
    }
    if (page == 1) {
        BuildCloudLayerPage();
        return;
    }
    if (page == 5) {
        BuildPrecipitationPage();
        return;
    }
    if (page == 6) {
        BuildStarFieldPage();
        return;
    }
    RecordStandInCall("BuildSkyEditorPageContent", page);
}

void RemoveSkyEditorPage() {
    if (RemoveSkyColorPage() || RemoveCloudLayerPage() || RemovePrecipitationPage() || RemoveStarFieldPage()) return;
    RecordStandInCall("RemoveSkyEditorPage");
}

bool HandleSkyPageCommand(int command) {
    return HandleSkyColorPageCommand(command) || HandleCloudLayerPageCommand(command);
}

void HandleSkyEffectCommands() {
    HandlePrecipitationCommands();
    HandleStarFieldCommands();
}
