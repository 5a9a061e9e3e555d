#pragma once
// The scene the project tests start from: fresh tables, the newest version, a frame range of
// one, room for 99 particle systems and an empty thumbnail, with the four default objects when
// asked.
#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/project_file.h"

namespace qvtest {

inline void FreshProjectScene(bool defaults) {
    test_scene::FreshScene();
    UndoFormActive = false;
    ReplaceScene = 1;
    ProgramVersionText = "10.05";
    AnimFrameCount = AnimEndFrame = 1;
    ParticleSystemCapacity = 99;  // as start-up sizes the particle systems
    ParticleSystemName.assign(ParticleSystemCapacity + 1, std::string());
    ProjectThumbnail.assign(80 * 60 * 3, 0);
    if (defaults) CreateDefaultSceneObjects();
}

}  // namespace qvtest
