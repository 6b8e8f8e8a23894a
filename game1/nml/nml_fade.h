// Screen fades, the back buffer (a captured frame shown over or instead of
// the scene) and the small signals of the game flow to the renderer.
#pragma once
#include "game1/engine/packet.h"
#include "platform/console/types.h"

struct ScreenFade {
  s32 red, green, blue;  // 0..255
  s32 level;             // alpha 0..128
  s32 counter;           // frames left, -1 idle
  s32 total;             // frames of the whole fade, at least 1
  s32 no_sprite;         // counts down without drawing
  s32 direction;         // 1 fade in (alpha falls), 0 fade out
  s32 dispose;           // end after the next drawn step
  s32 cancel;            // frames during which a started fade stops at once
  s32 delay;             // frames before the fade starts counting
  s32 locked;            // a finished fade keeps its last step
};

struct NmlBackBuffer {
  s32 capture;       // capture at this frame's flush
  s32 frames_left;
  s32 length;        // cross-fade frames
  s32 delay;         // frames before the capture
  s32 source;        // frame buffer page, -1 the draw buffer
  s32 mode;          // 0 cross-fade, 1 hold
  s32 hold;          // hold frames
  s32 drawn;         // the back buffer was drawn this frame
  s32 ratio_mode;    // 1 fade it out over the cross-fade, 0 full strength
  s32 movie_length;  // movie cross-fade frames
};

extern "C" {
extern ScreenFade s_inFadeIn, s_inFadeOut, s_inActiveFadeIn, s_inActiveFadeOut;
extern NmlBackBuffer s_inBackBuffer;

// Field fades: colour and no-sprite switch from the field state.
void nmlModelSetFadeOut(s32 frames, s32 unused);
void nmlModelSetFadeIn(s32 frames, s32 unused);
void nmlModelSetFadeInInterrupt(s32 frames, f32 red, f32 green, f32 blue);
// Active fades: colour bytes red, green, blue (128 = full).
void nmlModelSetActiveFadeOut(s32 frames, u32 colour, s32 delay);
void nmlModelSetActiveFadeIn(s32 frames, u32 colour, s32 delay);
void nmlModelSetFadeInCancel(s32 frames);
void nmlModelSetFadeOutCancel(s32 frames);
void nmlModelSetActiveFadeInCancel(s32 frames);
void nmlModelSetActiveFadeOutCancel(s32 frames);
void nmlModelSetFadeInDispose(void);
void nmlModelSetFadeOutDispose(void);
void nmlModelSetFadeOutLock(void);
void nmlModelSetFadeOutLockOff(void);
s32 nmlModelGetFadeLevel(void);
void nmlModelSetFadeDoit(void);
// The render step's post-text callback: the four fades' sprites.
void nmlFadePacketWrite(ZglPacket *packet);

void nmlModelSetBackBuffer(s32 frames, s32 delay, s32 source, s32 ratio_mode);
void nmlModelSetBackBufferToBattle(s32 source);
void nmlModelSetBackBufferToEventSkip(s32 source);
void nmlModelSetBackBufferClear(void);
void nmlModelSetMpeg2CrossFadeTime(s32 frames);
void nmlModelSendSignalMovieStart(void);
void nmlModelSendSignalMovieFinish(s32 kind);

void nmlModelSendPauseSignal(s32 value);
void nmlModelSendMenuStart(void);
void nmlModelSendMenuEnd(void);
s32 nmlModelGetMenuStatus(void);
void nmlModelSendSignalStartBattle(void);
void nmlModelSendSignalEventFinish(void);
void nmlModelSendRenderCancel(void);
void nmlModelSendBackBufferSignal(void);
}

// Life cycle, from the model system's construct and init.
void nml_fade_construct(void);
void nml_fade_init(void);
