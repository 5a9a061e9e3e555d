#pragma once
// The render command the tool loops start when a render was requested.
// Stand-in: records its call (model/call_record.h); lacks the renderers.

// kind: 841 still preview, 843 still picture, 802 animation preview, 803 animation to files.
void RunRenderCommand(int kind);
