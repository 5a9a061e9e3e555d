#pragma once
// Saving the render window's picture and the cached frames (the render window's menu items).
// Stand-in: the picture and AVI writers are not built yet; each records its call
// (model/call_record.h).

// Asks for a file and writes the render window's picture.
void SaveRenderedPicture();
// Asks for a file and writes every cached frame under a numbered name.
void SaveFramesAsPictures();
// Asks for a file and writes the cached frames as one AVI video.
void SaveFramesAsAvi();
