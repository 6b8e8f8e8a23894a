// Screen fades, the back buffer and the renderer's signals.
#include "game1/nml/nml_fade.h"

#include <initializer_list>

#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/nml/model_filter.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/game_loop_state.h"

extern "C" {
// Runs four independent fades and one back buffer. Setters only load these records.
// nmlFadePacketWrite then advances and draws each fade once per call, and nml_back_buffer_step
// does the same for the captured frame. A fade with a counter below 0 is idle. Cancel counts run
// down separately, in nmlModelFadeDoit.
ScreenFade s_inFadeIn, s_inFadeOut, s_inActiveFadeIn, s_inActiveFadeOut;
NmlBackBuffer s_inBackBuffer;
}

namespace nml {
s32 s_nRenderCancel;
s32 s_nRenderCancelOld;
}  // namespace nml

namespace {

using namespace zgs;
using nml::s_nFrameLockOff;
using nml::s_nMenu;
using nml::s_nPause;

constexpr u32 XYZF2 = 0x04;
constexpr s32 HOLD_FRAMES = 40;
constexpr s32 MOVIE_CANCEL = 30;

void CONSTRUCT_FADE_CONTROL(ScreenFade *f) { *f = ScreenFade{0, 0, 0, 0, -1, 1, 0, 0, 0, 0, 0, 0}; }

// movie_length survives each reset, so a cross-fade time set before nmlModelSendSignalMovieStart
// is still there when the movie finishes.
void INIT_BACK_BUFFER(NmlBackBuffer *b) {
  const s32 movie = b->movie_length;
  *b = NmlBackBuffer{0, 0, 0, 0, -1, 0, 0, 0, 0, movie};
}

s32 clamp_byte(s32 v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
s32 unit_to_byte(f32 v) { return clamp_byte(F2I(v * 255.0f)); }
// Colour bytes where 128 is full.
s32 half_to_byte(u32 colour, int shift) { return clamp_byte((s32)((f32)((colour >> shift) & 0xFF) / 128.0f * 255.0f)); }

// Every started fade is drawn by the render step's post-text callback.
void fade_set(ScreenFade *f, s32 counter, s32 direction, s32 delay) {
  // Replaces whatever the fade was doing, but leaves cancel, dispose and locked as they were: a
  // fade started while its cancel count runs is ended undrawn.
  f->counter = counter;
  f->total = counter < 1 ? 1 : counter;  // a zero-frame fade still has a level
  f->direction = direction;
  f->delay = delay < 0 ? 0 : delay;
  sRender.post_text = nmlFadePacketWrite;
}

void sprite(ZglPacket *packet, const ScreenFade &f) {
  const bool in = f.direction == 1;
  const u64 z = in ? 0xFFFFFFu : 0xFFFFFCu, fog = in ? 2u : 0u;
  const u32 rgba = (u32)f.red | (u32)f.green << 8 | (u32)f.blue << 16 | (u32)f.level << 24;
  // One tag and the seven register writes it announces; the tag's 7 and the count of 8 below must
  // follow any change to this list. The corners are in sixteenths of a pixel and span 2304 - 1792
  // = 512 by 2272 - 1824 = 448, the scissor's size.
  alignas(16) const u128 q[8] = {
      ad_tag(7),
      ad(SCISSOR_1, scissor(0, 511, 0, 447)),
      ad(ALPHA_1, 0x44),
      ad(TEST_1, 0x30000),
      ad(PRIM, 0x46),
      ad(RGBAQ, rgbaq(rgba, 1.0f)),
      ad(XYZF2, (u64)(1792u << 4) | (u64)(1824u << 4) << 16 | z << 32 | fog << 56),
      ad(XYZF2, (u64)(2304u << 4) | (u64)(2272u << 4) << 16 | z << 32 | fog << 56),
  };
  zglPrimAddGifTagDirect(packet, q, 8);
}

// Called when the counter has passed 0. A locked fade is put back to 0 and so repeats its last
// step at each render, which keeps a finished fade-out on screen. An unlocked one drops no_sprite,
// so that the next fade is not hidden by it.
void finish(ScreenFade &f) {
  if (f.locked)
    f.counter = 0;
  else
    f.no_sprite = 0;
}

void fade_render(ZglPacket *packet, ScreenFade &f) {
  // While the delay runs, nothing below is reached, so cancel and dispose take effect only after
  // it.
  if (f.delay) {
    --f.delay;
    return;
  }
  if (f.counter >= 0) {
    bool draw = true;
    if (f.dispose) {
      if (f.cancel) {
        f.counter = -1;
        finish(f);
        draw = false;
      } else {
        // Dispose alone jumps to the last step: it is drawn once, at level 0 for a fade-in or 128
        // for a fade-out, and the reset at the end makes the fade idle.
        f.counter = 0;
      }
    } else if (f.cancel) {
      if (--f.counter < 0) finish(f);
      draw = false;
    }
    if (draw) {
      const s32 step = f.counter;
      // A fade-in of 30 goes from level 128 at step 30 through 64 at step 15 to 0. A fade-out of
      // 30 has total 32: step 32 gives 128 - 27 / 32 * 128 = 20, step 5 gives 128, and the lower
      // steps go above it and are clamped, so the last six renders are fully covered.
      const s32 level = f.direction == 1 ? (s32)((f32)step / (f32)f.total * 128.0f)
                                         : 128 - (s32)((f32)(step - 5) / (f32)f.total * 128.0f);
      f.level = level < 0 ? 0 : (level > 128 ? 128 : level);
      if (!f.no_sprite) sprite(packet, f);
      if (--f.counter < 0) finish(f);
    }
  }
  // Also releases the lock, which would otherwise hold the fade at step 0. The cancel count is
  // kept, so the fade stays idle until nmlModelFadeDoit has run it out.
  if (f.dispose || f.cancel > 0) {
    f.counter = -1;
    f.total = 1;
    f.no_sprite = 0;
    f.dispose = 0;
    f.locked = 0;
  }
}

void cancel_set(ScreenFade &f, s32 frames) { f.cancel = frames < 0 ? 0 : frames; }

void capture(NmlBackBuffer &b) {
  nmlFilterSetFrameToBuffer(b.source == -1 ? sRender.disp_next : (u32)b.source);
  b.capture = 0;
}

void hold_from(s32 source) {
  NmlBackBuffer &b = s_inBackBuffer;
  b.source = source;
  b.hold = HOLD_FRAMES;
  b.mode = 1;
  b.capture = 1;
  b.frames_left = 0;
  b.ratio_mode = 0;
}

}  // namespace

void nml_fade_construct(void) {
  for (ScreenFade *f : {&s_inFadeIn, &s_inFadeOut, &s_inActiveFadeIn, &s_inActiveFadeOut}) CONSTRUCT_FADE_CONTROL(f);
  // Must come before the reset, which carries the old movie_length over.
  s_inBackBuffer.movie_length = 0;
  INIT_BACK_BUFFER(&s_inBackBuffer);
}

void nml_fade_init(void) {
  INIT_BACK_BUFFER(&s_inBackBuffer);
  s_inBackBuffer.movie_length = 30;
}

// True while the captured frame is drawn at ratio 1 throughout; a ratio-mode draw does not count,
// nor does a buffer still waiting for its delay.
bool nml_back_buffer_covers(void) {
  const NmlBackBuffer &b = s_inBackBuffer;
  return (b.mode == 0 && b.frames_left > 0 && !b.ratio_mode) || b.mode == 1;
}

void nml_back_buffer_step(void) {
  NmlBackBuffer &b = s_inBackBuffer;
  if (b.delay) {
    if (--b.delay == 0) {
      // The frame count starts in the step that captures, so drawing begins in that same step.
      b.frames_left = b.length;
      capture(b);
    }
  } else if (b.capture) {
    capture(b);
  }
  if (b.mode == 0) {
    // Taken before the decrement: a length of 30 gives 30/30 first and 1/30 last.
    const f32 ratio = b.ratio_mode && b.length > 0 ? (f32)b.frames_left / (f32)b.length : 1.0f;
    if (b.frames_left > 0) {
      --b.frames_left;
      nmlFilterSetBufferRender(ratio);
      b.drawn = 1;
    }
  } else if (b.mode == 1) {
    nmlFilterSetBufferRender(1.0f);
    b.drawn = 1;
    // The held frame is still drawn in the step that ends it, whether by the count or by the
    // battle or event signal.
    if (s_nFrameLockOff || (b.hold > 0 && --b.hold == 0)) INIT_BACK_BUFFER(&b);
  }
}

extern "C" {

void nmlModelSetFadeOut(s32 frames, s32) {
  ScreenFade &f = s_inFadeOut;
  f.red = unit_to_byte(GameLoopState.prevFadeColor[0]);
  f.green = unit_to_byte(GameLoopState.prevFadeColor[1]);
  f.blue = unit_to_byte(GameLoopState.prevFadeColor[2]);
  f.no_sprite = GameLoopState.fadeOutNoSprite;
  // The two extra frames make up part of the time the fade-out spends at full level.
  fade_set(&f, frames + 2, 0, 0);
}

void nmlModelSetFadeIn(s32 frames, s32) {
  ScreenFade &f = s_inFadeIn;
  f.red = unit_to_byte(GameLoopState.fadeColor[0]);
  f.green = unit_to_byte(GameLoopState.fadeColor[1]);
  f.blue = unit_to_byte(GameLoopState.fadeColor[2]);
  f.no_sprite = GameLoopState.fadeInNoSprite;
  fade_set(&f, frames, 1, 0);
  // The colours and no_sprite flags serve one fade only, so they are cleared after being read
  // above. This loop also zeroes element 3, which is why it is set again below.
  for (f32 &c : GameLoopState.prevFadeColor) c = 0.0f;
  for (int i = 0; i < 3; ++i) GameLoopState.fadeColor[i] = 0.0f;
  GameLoopState.prevFadeColor[3] = 30.0f;
  GameLoopState.fadeColor[3] = 30.0f;
  GameLoopState.fadeOutNoSprite = GameLoopState.fadeInNoSprite = 0;
}

// Takes its colour from the caller and leaves GameLoopState and no_sprite untouched.
void nmlModelSetFadeInInterrupt(s32 frames, f32 red, f32 green, f32 blue) {
  ScreenFade &f = s_inFadeIn;
  f.level = 0;
  f.red = unit_to_byte(red), f.green = unit_to_byte(green), f.blue = unit_to_byte(blue);
  fade_set(&f, frames, 1, 0);
}

void nmlModelSetActiveFadeOut(s32 frames, u32 colour, s32 delay) {
  ScreenFade &f = s_inActiveFadeOut;
  // A running fade-out, even one still in its delay, is not restarted; the active fade-in has no
  // such test.
  if (f.counter >= 0) return;
  // Red is the lowest byte and the top byte is ignored. A byte of 64 becomes 127, 128 becomes 255,
  // and larger ones are clamped.
  f.red = half_to_byte(colour, 0), f.green = half_to_byte(colour, 8), f.blue = half_to_byte(colour, 16);
  fade_set(&f, frames + 2, 0, delay);
}

void nmlModelSetActiveFadeIn(s32 frames, u32 colour, s32 delay) {
  ScreenFade &f = s_inActiveFadeIn;
  f.red = half_to_byte(colour, 0), f.green = half_to_byte(colour, 8), f.blue = half_to_byte(colour, 16);
  fade_set(&f, frames, 1, delay);
}

void nmlModelSetFadeInCancel(s32 frames) { cancel_set(s_inFadeIn, frames); }
void nmlModelSetFadeOutCancel(s32 frames) { cancel_set(s_inFadeOut, frames); }
void nmlModelSetActiveFadeInCancel(s32 frames) { cancel_set(s_inActiveFadeIn, frames); }
void nmlModelSetActiveFadeOutCancel(s32 frames) { cancel_set(s_inActiveFadeOut, frames); }
void nmlModelSetFadeInDispose(void) { s_inFadeIn.dispose = 1; }
void nmlModelSetFadeOutDispose(void) { s_inFadeOut.dispose = 1; }
void nmlModelSetFadeOutLock(void) { s_inFadeOut.locked = 1; }
void nmlModelSetFadeOutLockOff(void) { s_inFadeOut.locked = 0; }

// Tells whether a fade is pending, not how strong it is; delayed and locked fades count.
s32 nmlModelGetFadeLevel(void) {
  for (const ScreenFade *f : {&s_inFadeIn, &s_inFadeOut, &s_inActiveFadeIn, &s_inActiveFadeOut})
    if (f->counter >= 0) return 1;
  return 0;
}

void nmlModelFadeDoit(void) {
  for (ScreenFade *f : {&s_inFadeIn, &s_inFadeOut, &s_inActiveFadeIn, &s_inActiveFadeOut})
    if (f->cancel) --f->cancel;
}

void nmlModelSetFadeDoit(void) {}

void nmlFadePacketWrite(ZglPacket *packet) {
  // Later sprites cover earlier ones, so the plain fades lie over the active ones.
  fade_render(packet, s_inActiveFadeIn);
  fade_render(packet, s_inActiveFadeOut);
  fade_render(packet, s_inFadeIn);
  fade_render(packet, s_inFadeOut);
}

void nmlModelSetBackBuffer(s32 frames, s32 delay, s32 source, s32 ratio_mode) {
  NmlBackBuffer &b = s_inBackBuffer;
  b.length = frames;
  b.source = source;
  b.ratio_mode = ratio_mode;
  b.mode = 0;
  b.capture = 0;
  b.frames_left = 0;
  // At least 1, because the step loads frames_left and captures only when a delay reaches 0.
  b.delay = delay < 1 ? 1 : delay;
}

void nmlModelSetBackBufferToBattle(s32 source) { hold_from(source); }
void nmlModelSetBackBufferToEventSkip(s32 source) { hold_from(source); }
void nmlModelSetBackBufferClear(void) { INIT_BACK_BUFFER(&s_inBackBuffer); }
void nmlModelSetMpeg2CrossFadeTime(s32 frames) { s_inBackBuffer.movie_length = frames; }
s32 nmlModelIsBackBufferRequest(void) { return s_inBackBuffer.drawn; }

void nmlModelSendSignalMovieStart(void) {
  INIT_BACK_BUFFER(&s_inBackBuffer);
  for (ScreenFade *f : {&s_inFadeIn, &s_inFadeOut, &s_inActiveFadeIn, &s_inActiveFadeOut}) CONSTRUCT_FADE_CONTROL(f);
}

void nmlModelSendSignalMovieFinish(s32 kind) {
  const s32 source = sRender.draw_next;
  switch (kind) {
    case 1:
      hold_from(source);
      // The cancel also drops fades started in the next 30 nmlModelFadeDoit calls, not just the
      // current one.
      nmlModelSetFadeInCancel(MOVIE_CANCEL);
      nmlModelSetFadeOutCancel(MOVIE_CANCEL);
      break;
    case 2:
    case 3:
      nmlModelSetBackBuffer(kind == 2 ? 38 : 3, 1, source, 0);
      nmlModelSetFadeInCancel(MOVIE_CANCEL);
      break;
    case 4:
      // Ratio mode makes this a cross-fade over movie_length frames; with a length of 0 nothing is
      // drawn.
      nmlModelSetBackBuffer(s_inBackBuffer.movie_length, 1, source, 1);
      nmlModelSetFadeInCancel(MOVIE_CANCEL);
      break;
    case 5:
      nmlModelSetBackBuffer(38, 1, source, 0);
      nmlModelSetFadeOutCancel(MOVIE_CANCEL);
      nmlModelSetFadeInCancel(MOVIE_CANCEL);
      break;
    default:
      break;
  }
}

// A nonzero value also stops the texture scrolling in the full model entry.
void nmlModelSendPauseSignal(s32 value) { s_nPause = value; }
void nmlModelSendMenuStart(void) { s_nMenu = 1; }
void nmlModelSendMenuEnd(void) { s_nMenu = 0; }
s32 nmlModelGetMenuStatus(void) { return s_nMenu; }
void nmlModelSendSignalStartBattle(void) { s_nFrameLockOff = 1; }
void nmlModelSendSignalEventFinish(void) { s_nFrameLockOff = 1; }
void nmlModelSendRenderCancel(void) {}
void nmlModelSendBackBufferSignal(void) {}

// Direct sends are taken again once the packet the flush wrote has been sent.
void nmlModelSendPacketChangeSignal(void) {
  nml::s_nPacketSignal = 0;
  s_inBackBuffer.drawn = 0;
}

s32 nmlModelGetRenderCancel(void) { return nml::s_nRenderCancelOld ? 1 : 0; }

}  // extern "C"
