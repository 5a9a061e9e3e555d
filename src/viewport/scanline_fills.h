#pragma once
// The scan-line renderer's span fillers for plane objects: instead of advancing a point along the
// span, each pixel's ray (c - ProjCenterX, RayDirY, FocalFactor) meets the facet's plane
// N . p = SurfacePlaneD (N in SurfaceNormalX..Z) at t = SurfacePlaneD / (N . ray), giving the
// camera-space point t * ray. A column takes the point only when t > 0 and its z lies strictly
// nearer than RowCacheA; opaque points go into the row buffers (with RowColumnCoverage and, while
// ObjectIdBufferNeeded, ObjectIdBuffer), points of transparent surfaces into the pixel layers.
// Inputs set by the renderer: SpanLeft..SpanRight, ScanlineRow and RayDirY = ProjCenterY - row,
// CurrentFacet and HitObject, and SavedNormalX..Z for the per-pixel filler.

// Every pixel gets the facet's flat colour FacetFlatRed..Blue[CurrentFacet].
void FillScanlineSpanFlat();
// Every pixel is shaded (ShadePoint) and lit (IlluminatePoint with the light maps); the sparkle
// goes to SparkleBuffer while SparkleBufferNeeded.
void FillScanlineSpanShaded();
