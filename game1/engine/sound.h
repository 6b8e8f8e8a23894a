// The engine's sound layer.
#pragma once

extern "C" {
void zglSoundInitial(void);
// Sends the frame's queued sound-effect calls as one batch (render step).
void zglSendSePacket(void);
}
