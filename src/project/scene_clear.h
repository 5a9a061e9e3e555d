#pragma once
// Emptying the scene before a new one, a replacing read or an undo step.
#include <cstdint>

inline std::uint8_t PictureRendered = 0;  // a picture was rendered since the scene was cleared
inline std::uint8_t ThumbnailLoaded = 0;  // ProjectThumbnail holds the opened project's thumbnail

// Every object, light, particle system, key and selection goes; the tables return to their
// empty state and every view is marked dirty. In the undo form the file flags, the object
// group and the depth-of-focus object are left alone.
void ClearScene();
