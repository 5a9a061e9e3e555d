#pragma once
// The per-frame values of the sky, suns, fog, atmosphere and clouds that a render reads
// (render/sky_frame.h): which lights stand in the sky as suns and where, the fog colour and
// shares, the view directions of the image corners with their steps, the drift of ground fog
// and clouds accumulated up to the frame, the clouds' drawing order and their noise octaves.
// Runs once per rendered frame, with the scene in camera space and the camera matrix built.

void PrepareSkyForRender();
