#include "render/playback.h"

#include <cstdio>

#include "model/call_record.h"
#include "project/file_channels.h"
#include "platform/ui/window.h"
#include "render/render_window.h"
#include "ui/control_paint.h"

void StartPlayback() { RecordStandInCall("StartPlayback"); }

void AdvancePlaybackFrame() { RecordStandInCall("AdvancePlaybackFrame"); }

void DrawPlaybackStatus() { RecordStandInCall("DrawPlaybackStatus"); }

void RunPlaybackCommand(int command) { RecordStandInCall("RunPlaybackCommand", command); }

void StopPlaybackReading() {
    PlaybackPlaying = 0;
    if (FileChannelHandle[6]) std::fclose(FileChannelHandle[6]);
    FileChannelHandle[6] = nullptr;
}

void RemovePlaybackControls() {
    for (int& slot : PlaybackButtonSlot) {
        if (slot > 0) DestroyControl(slot);
        slot = 0;
    }
    if (plat::WindowExists(PlaybackFrameSlider)) plat::DestroyWindow(PlaybackFrameSlider);
    PlaybackFrameSlider = 0;
}
