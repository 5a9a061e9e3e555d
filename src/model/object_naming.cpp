/*
 * Registers the object in the last slot and settles its name. Creators fill the slot and set the
 * shared flags, then FinishNewObject applies the defaults, chooses a name to offer and passes it
 * in a box description to the name box window, an installed editor or a fallback that needs no
 * window. Objects without geometry take the same path after getting empty pool ranges, and are
 * named afterwards.
 */
#include "model/object_naming.h"

#include "model/model_hooks.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/vector_angles.h"

namespace {

// Without the program's windows (a scripted or headless run) the offered name is kept.
std::string KeepOfferedName(const ObjectNameBox& box) { return box.name; }

bool NameBoxCanShow(const ObjectNameBox& box) {
    return plat::WindowExists(MainWindow) || (box.overDialog && plat::WindowExists(DialogWindowHandle));
}

}  // namespace

std::string UniqueObjectName(const std::string& name) {
    // Lengths first, then the last characters, where names numbered in turn differ, before the
    // whole texts: a scene's names are compared with few full comparisons.
    auto taken = [](const std::string& t) {
        const std::size_t length = t.size();
        const char last = length ? t.back() : '\0';
        // The last object is left out, as it is the one being named and must not clash with
        // itself.
        for (int i = 1; i <= ObjectCount - 1; ++i) {
            const std::string& o = ObjectName[i];
            if (o.size() == length && (length == 0 || o.back() == last) && o == t) return true;
        }
        return false;
    };
    std::string t = name;
    // The suffix is put on the original name each time: with "Disc" and "Disc_2" taken, the result
    // is "Disc_3", not "Disc_2_2".
    for (int k = 2; taken(t); ++k) t = name + "_" + std::to_string(k);
    return t;
}

std::string DefaultObjectName(int kind, int n) {
    switch (kind) {
        case KindPlane: return "PLANE";
        case KindSphere: return "Sphere";
        case KindDisc: return "Disc";
        case KindClosedCylinder:
        case KindOpenCylinder:
        case KindTube: return "Cylinder";
        case KindPatch: return "NURBS";
        default: return "OB" + std::to_string(n);
    }
}

ObjectNameBox NewObjectNameBox(int n, const std::string& name) {
    ReadLanguageSection(80, 1, 5);
    ObjectNameBox box;
    box.object = n;
    box.title = LanguageLine[1];
    box.numberLine = FormatSignedPadded(n, 3) + LanguageLine[2];
    box.pointsLine = FormatSignedPadded(ObjectPointCount[n], 5) + LanguageLine[3];
    box.facetsLine = FormatSignedPadded(ObjectFacetCount[n], 5) + LanguageLine[4];
    box.fieldCaption = LanguageLine[5];
    box.name = name;
    // NewObjectKind must still hold the creator's value here, since it helps decide where the box
    // is anchored.
    box.overDialog = NewObjectKind != 0 || GeneratorDialogCreating != 0;
    return box;
}

std::string AskObjectName(const ObjectNameBox& box) {
    // An installed editor takes precedence over the window, whose answer is returned without the
    // check for an empty name below.
    if (!EditObjectNameInBox && ModelHooks.RunObjectNameBox && NameBoxCanShow(box))
        return ModelHooks.RunObjectNameBox(box);
    ObjectNameEditor edit = EditObjectNameInBox ? EditObjectNameInBox : KeepOfferedName;
    std::string name;
    // An object never keeps an empty name: the box stays until one is given.
    while (name.empty()) {
        name = edit(box);
        // The fallback would return the same empty name forever, so "OB" and the object number end
        // the loop. Another editor is simply asked again.
        if (name.empty() && edit == KeepOfferedName) name = DefaultObjectName(KindMesh, box.object);
    }
    return name;
}

void FinishNewObject() {
    const int n = ObjectCount;
    SceneModified = 1;
    InitNewObject(NewObjectByProgram);
    ObjectVisible(ObjectGroup, n) = ObjectKind[n] == KindBackground ? 0 : 1;
    if (!AlternateLightDefaults) DialogModified = 1;

    // Kinds from KindLight up get no box; AppendObjectWithoutGeometry, for one, sets the name
    // itself after this call.
    if (SkipObjectNaming || ObjectKind[n] >= KindLight || TextPartsBuild) return;

    std::string offered;
    // A kept name is offered unchanged, even if another object has it; the other two are made
    // unique first.
    if (KeepObjectName)
        offered = ObjectName[n];
    else if (!NewObjectName.empty())
        offered = UniqueObjectName(NewObjectName);
    else
        offered = UniqueObjectName(DefaultObjectName(NewObjectKind, n));

    SetMousePointer(0);
    const ObjectNameBox box = NewObjectNameBox(n, offered);
    ObjectName[n].clear();
    ObjectName[n] = AskObjectName(box);  // stored as typed, not made unique
}

int AppendObjectWithoutGeometry(std::int16_t kind, const std::string& name) {
    if (ObjectCount >= MaxObjects) return 0;
    const int n = ++ObjectCount;
    // An empty range ends one before it starts: if the previous object ends at point 8, this one
    // runs from 9 to 8, loops over it do nothing, and the next object starts at 9 too.
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
    ObjectPointCount[n] = 0;
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
    ObjectFacetCount[n] = 0;
    NewObjectKind = kind;
    FinishNewObject();
    NewObjectKind = 0;
    // n is still the last object, so the search compares the name with the earlier ones only.
    ObjectName[n] = UniqueObjectName(name);
    return n;
}
