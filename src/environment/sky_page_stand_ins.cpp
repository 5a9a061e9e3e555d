#include "environment/sky_page_stand_ins.h"

#include "environment/sky_color_page.h"
#include "model/call_record.h"

void BuildSkyEditorPageContent(int page) {
    if (page == 0) {
        BuildSkyColorPage();
        return;
    }
    RecordStandInCall("BuildSkyEditorPageContent", page);
}

void RemoveSkyEditorPage() {
    if (RemoveSkyColorPage()) return;
    RecordStandInCall("RemoveSkyEditorPage");
}

bool HandleSkyPageCommand(int command) { return HandleSkyColorPageCommand(command); }

void HandleSkyEffectCommands() {}
