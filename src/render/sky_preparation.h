#pragma once
// The per-frame values of the sky, suns, fog, atmosphere and clouds that a render reads.
// Stand-in: the sky is not prepared yet; the values stay as they are.

void PrepareSkyForRender();
