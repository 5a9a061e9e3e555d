/*
 * Passes the building, removal and commands of the shown sky page on to the module that owns it.
 * Pages without a builder here only leave a call record.
 */
#include "environment/sky_page_stand_ins.h"

#include "environment/sky_cloud_page.h"
#include "environment/sky_color_page.h"
#include "environment/sky_effect_pages.h"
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
    if (page == 2) {
        BuildAtmospherePage();
        return;
    }
    if (page == 3) {
        BuildFogPage();
        return;
    }
    if (page == 4) {
        BuildRainbowPage();
        return;
    }
    RecordStandInCall("BuildSkyEditorPageContent", page);
}

void RemoveSkyEditorPage() {
    // Each remover returns false when its page is not standing, so the chain stops at the first
    // one that removed something.
    if (RemoveSkyColorPage() || RemoveCloudLayerPage() || RemoveSkyEffectPage()) return;
    RecordStandInCall("RemoveSkyEditorPage");
}

bool HandleSkyPageCommand(int command) {
    // The second handler is asked only when the first does not know the command.
    return HandleSkyColorPageCommand(command) || HandleCloudLayerPageCommand(command);
}

void HandlePrecipitationCommands() {}

void HandleStarFieldCommands() {}
