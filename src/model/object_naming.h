#pragma once
// Registering a new object made by the program: defaults, visibility, and the small box
// in which the user confirms or types its name.

#include <cstdint>
#include <string>

// Values that creators set around FinishNewObject.
inline std::string NewObjectName;       // a generator's proposed name; empty for none
inline uint8_t KeepObjectName = 0;      // offer the name the object already has
inline uint8_t SkipObjectNaming = 0;    // no name box; the creator names the object
inline uint8_t TextPartsBuild = 0;      // parts of a 3-D text: no name box
// Set by a generator dialog while it creates objects: the name box goes over its window.
inline uint8_t GeneratorDialogCreating = 0;
// The scene or the running dialog changed; the dialog records its undo step when it ends.
inline uint8_t DialogModified = 0;

// What the name box shows (language section 80 for new objects, 56 for joined meshes).
struct ObjectNameBox {
    int object = 0;
    std::string title;         // group box title
    std::string numberLine;    // "007" + text behind the object number (empty: not shown)
    std::string pointsLine;    // "00482" + text behind the point count
    std::string facetsLine;    // "00960" + text behind the facet count
    std::string fieldCaption;  // caption of the name field
    std::string name;          // the name the field offers
    bool overDialog = false;   // anchored on the open dialog window, else on the viewport area
    bool joined = false;       // the smaller box after joining meshes (no counts)
};

// Lets the user edit the name once and returns the text when editing ends. Left empty, the
// name box window (ModelHooks.RunObjectNameBox) runs while the program's windows exist, and
// without them the offered name is kept.
using ObjectNameEditor = std::string (*)(const ObjectNameBox& box);
inline ObjectNameEditor EditObjectNameInBox = nullptr;

// Registers object ObjectCount: defaults, visibility, the modified flags and, for a
// geometric object, the name box.
void FinishNewObject();
// Appends an object of the kind without points or facets (a camera, a light, the
// background), registers it and names it uniquely after `name`; returns its number, 0 when
// the scene is full.
int AppendObjectWithoutGeometry(std::int16_t kind, const std::string& name);
// The name, or the name with the first free suffix "_2", "_3", ... among objects
// 1..ObjectCount-1.
std::string UniqueObjectName(const std::string& name);
// The default name of a new object of the kind (object n gives "OB" + n for meshes).
std::string DefaultObjectName(int kind, int n);
// Runs the box until the user leaves it with a name that is not empty; returns that name.
std::string AskObjectName(const ObjectNameBox& box);
// Fills the box of a newly made object n with the texts of language section 80.
ObjectNameBox NewObjectNameBox(int n, const std::string& name);
