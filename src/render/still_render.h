#pragma once
// The still render: the current frame rendered once as a full picture, a quick preview or an
// autostereogram, with the scene put back as it was afterwards.
// Stand-in: the still render is not built yet; it records its call (model/call_record.h).

void RenderStillImage();
// Prepares view slot 0 for a quick preview; `failed` is set when its depth buffer is refused.
void SetUpPreviewView(bool& failed);
