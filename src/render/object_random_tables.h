#pragma once
// The per-object noise tables that the material noise of the shading reads,
// filled before a render.
#include <cstdint>

// For each object first..last that has landscape layers, or for all of them
// while textures are rendered (ObjectTextureOn), and for the background object:
// when it has landscape layers, waves, roughness, a texture, is a fire object or
// is the background object, reseeds the shared generator and fills its 256
// entries of ObjectRandomTable with 1 - 2r. The seed is round(100 x) of the
// fog's GroundFogRandom (background object), the material's FireRandom (fire
// objects) or the texture's noise seed TextureParams column 3. Other objects
// keep their rows.
void FillObjectRandomTables(std::int32_t first, std::int32_t last);
