#pragma once
// The points the scan-line renderer and its plane span fillers keep on the row being filled
// (ScanlineRow): a column's nearest opaque point in the row buffers, transparent points offered
// to the pixel layers, and the per-pixel render's point shaded and lit on its own first.
#include <cstdint>

// The object's material is drawn transparent: its own switch and the render's TransparentOn.
bool MaterialDrawnTransparent(int object);

// Column c takes CurrentPointX..Z as its nearest opaque point with the colour bytes
// (RowCacheC/B/A, RowBufferR..B); its coverage (RowCoverage) 0 becomes 1 and 2 becomes 3; while
// ObjectIdBufferNeeded, ObjectIdBuffer(c, ScanlineRow) = HitObject.
void StoreOpaqueRowPoint(int c, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Offers CurrentPointX..Z of HitObject with the colour bytes as a transparent layer of column c
// (ResolvePixelLayers reads the surface colour and transparency the shading left).
void StoreTransparentRowPoint(int c, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The per-pixel render's point CurrentPointX..Z of HitObject seen in column c: shaded with its
// camera distance, drawn transparent when the material is unless the shading switched
// transparency off or a transparency map leaves it below 0.01, lit with the light maps, its
// sparkle written while SparkleBufferNeeded, the normal put back from SavedNormalX..Z, and stored.
void ShadeAndStoreRowPoint(int c);
