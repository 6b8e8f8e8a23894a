// The model renderer's calls that the engine's render step makes.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Resets the model system (from the render start-up).
void nmlModelConstruct(void);
// Turns the frame's model draw list into the current frame packet.
void nmlModelFlush(void);
// Empties the model draw list without drawing it.
void nmlModelFlushClear(void);
// Non-zero while a back-buffer capture holds the frame callbacks back.
s32 nmlModelIsBackBufferRequest(void);
// The render step has sent a packet and switched to the other one.
void nmlModelSendPacketChangeSignal(void);
}
