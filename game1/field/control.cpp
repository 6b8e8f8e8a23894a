// Least form of the game-control thread until the game flow lands: the
// sound bank files of the boot read from the disc, then the display on in
// a fixed clear colour (another one while a face button is held), one
// frame after another.
#include "game1/field/control.h"

#include "game1/engine/cd.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/thread.h"
#include "platform/core/log.h"

namespace {

// Opaque (alpha 0x80) red 0x20, green 0x50, blue 0xA0.
constexpr u32 STAND_IN_COLOUR = 0x80A05020;
// Opaque red 0xA0, green 0x40, blue 0x20.
constexpr u32 PRESSED_COLOUR = 0x802040A0;
constexpr u16 FACE_BUTTONS = ZGL_PAD_TRIANGLE | ZGL_PAD_CIRCLE | ZGL_PAD_CROSS | ZGL_PAD_SQUARE;
constexpr u32 LOG_EVERY = 300;

char boot_banks[3][32] = {"data\\sound\\sed\\REGIST.SWD", "data\\sound\\sed\\REGIST.SED",
                          "data\\sound\\sed\\REGIST2.SWD"};

}  // namespace

extern "C" void ControlEntry(void *) {
  zglSleep();
  for (char *name : boot_banks) {
    s32 size = zglCdGetFileSize(name);
    s32 got = zglCdReadFile(name, (void *)(uintptr_t)WorkEnd, 0, zgl_cd_selector(0));
    pc_log("control: %s (%d bytes) read to %#x: %d", name, size, WorkEnd, got);
  }
  zglRenderDispOn();
  zglRenderClearOn();
  for (u32 frame = 0;; ++frame) {
    zglRenderClearColor(PadData[0].held & FACE_BUTTONS ? PRESSED_COLOUR : STAND_IN_COLOUR);
    if (frame % LOG_EVERY == 0) pc_log("control: frame %u", frame);
    zglSleep();
  }
}
