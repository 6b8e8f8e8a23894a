// Least form of the game-control thread until the game flow lands: the
// display on in a fixed clear colour, then one frame after another.
#include "game1/field/control.h"

#include "game1/engine/render.h"
#include "game1/engine/thread.h"
#include "platform/core/log.h"

namespace {

// Opaque (alpha 0x80) red 0x20, green 0x50, blue 0xA0.
constexpr u32 STAND_IN_COLOUR = 0x80A05020;
constexpr u32 LOG_EVERY = 300;

}  // namespace

extern "C" void ControlEntry(void *) {
  zglSleep();
  zglRenderDispOn();
  zglRenderClearColor(STAND_IN_COLOUR);
  zglRenderClearOn();
  for (u32 frame = 0;; ++frame) {
    if (frame % LOG_EVERY == 0) pc_log("control: frame %u", frame);
    zglSleep();
  }
}
