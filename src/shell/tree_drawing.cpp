#include "shell/tree_drawing.h"

// Stand-in: the tree's pictures are not drawn yet.
void DrawTreeRowIcon(plat::Dc* dc, int object, int x, int y) {}
