#pragma once
// Autostereograms: the ray tracer records one depth byte per pixel of a row, and the row is
// turned into linked dots of the picture.
// Stand-in: the dot linking is not built yet; the rows keep what the pass wrote.

// Builds picture row CurrentRow from the depth bytes in RowBufferR.
void BuildStereogramRow();
