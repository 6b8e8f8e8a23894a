// Least form of the game-control thread until the game flow lands: the boot
// sound bank loaded as the boot does it and the boot's card requests, the
// first logo movie played to its end (skipped when it is nowhere to be
// found), then the display on in a fixed clear colour (another one while a
// face button is held), and each frame a Gouraud triangle turning about y,
// projected through camera 0 of studio 0, and a line of text.
#include "game1/field/control.h"

#include "game1/engine/font.h"
#include "game1/engine/math.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/mc.h"
#include "game1/engine/movie.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "platform/console/services.h"

namespace {

// Opaque (alpha 0x80) red 0x20, green 0x50, blue 0xA0.
constexpr u32 STAND_IN_COLOUR = 0x80A05020;
// Opaque red 0xA0, green 0x40, blue 0x20.
constexpr u32 PRESSED_COLOUR = 0x802040A0;
constexpr u16 FACE_BUTTONS = ZGL_PAD_TRIANGLE | ZGL_PAD_CIRCLE | ZGL_PAD_CROSS | ZGL_PAD_SQUARE;
constexpr u32 LOG_EVERY = 300;
// Below the triangle: 8 small glyphs of 16 x 16 pixels.
constexpr s32 TEXT_X = 16, TEXT_Y = 400;
constexpr u32 TEXT_DEPTH = 0xFFFFFF;  // list 0, in front
const char STAND_IN_TEXT[] = "ZORVANEL";

constexpr f32 TURN_PER_FRAME = 0.05f;
constexpr f32 FULL_TURN = 6.2831855f;
const ZglVector TRIANGLE[3] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 2, 0, 1}};
// None of them near the clear colour's blue.
const u8 TRIANGLE_COLOURS[3][4] = {{0xF0, 0xE0, 0x40, 0x80}, {0xF0, 0x40, 0x30, 0x80}, {0x40, 0xE0, 0x60, 0x80}};

void draw_triangle(f32 angle) {
  ZglMatrix model;
  zglMatrixUnit(&model);
  zglMatrixRotY(&model, &model, angle);
  ZglScreenVertex screen[3];
  zglStudioChange(0);
  zglRotTransPersN(screen, &model, TRIANGLE, 3, 0);
  u128 gif[2 * 3 + 1];
  sPrimDesc d{};
  d.out = gif;
  d.flags = ZGL_PRIM_SEQUENTIAL;
  d.vertices = (const s32(*)[4])screen;
  d.colours = TRIANGLE_COLOURS;
  zglPrimAddGouraudStripN(&d, 3);
}

// The movie's work area: above the frame packets, free until the game's
// overlays land.
constexpr u32 LOGO_WORK = ZGL_PACKET_END;

void play_logo(void) {
  static sMpeg2Info movie;
  static sMovieDesc picture;
  char name[] = "data\\torva.ipu";
  zglMpeg2InfoInit(&movie, (void *)(uintptr_t)LOGO_WORK);
  movie.picture = &picture;
  zglMpeg2Open(&movie, name);
  while (!zglMpeg2Play(&movie)) zglSleep();
  zglMpeg2Close(&movie);
}

// The boot's card requests: the information and the save listing of both
// ports, served a step a frame; their result words are logged once all are in.
struct BootCards {
  s32 free[2], listed[2];
  bool told;
};
BootCards cards;
alignas(64) u8 card_listing[2][8192];

void request_cards() {
  for (s32 port = 0; port < 2; ++port) {
    cards.free[port] = cards.listed[port] = 0;
    zglMcRequest(port, ZGL_MC_INFO, nullptr, &cards.free[port]);
    const sMcArgs list = {-1, nullptr, card_listing[port], 0};
    zglMcRequest(port, ZGL_MC_EXIST, &list, &cards.listed[port]);
  }
}

void step_cards() {
  if (cards.told) return;
  const s32 state = zglMcMain();
  if (state == ZGL_MC_BUSY || queue_top != queue_end || pc_mc_workspace.state > 1) return;
  cards.told = true;
  for (int port = 0; port < 2; ++port)
    pc_log("control: card port %d: information %d, listing %d", port, cards.free[port], cards.listed[port]);
}

}  // namespace

extern "C" void ControlEntry(void *) {
  zglSleep();
  // The boot's sound bank: effects and their bank into slot 0, then the
  // second bank, each uploaded before the next read goes over it.
  void *work = (void *)(uintptr_t)WorkEnd;
  s32 effects = zglSoundLoadEffect("REGIST", work, 0);
  s32 read = zglSoundLoadSwd("sed\\REGIST2", work);
  s32 bank2 = read > 0 ? TsdAddWaveData(work, 0, 0) : -1;
  TsdSpuDmaCompleted(1);
  pc_log("control: boot sound bank at %#x: REGIST effects %d, bank %d; REGIST2 read %d, bank %d", WorkEnd, effects,
         SoundWork.effect[0].bank, read, bank2);
  request_cards();
  zglRenderDispOn();
  play_logo();
  zglRenderClearOn();
  f32 angle = 0.0f;
  for (u32 frame = 0;; ++frame) {
    zglRenderClearColor(PadData[0].word1.held & FACE_BUTTONS ? PRESSED_COLOUR : STAND_IN_COLOUR);
    if (frame % LOG_EVERY == 0) pc_log("control: frame %u", frame);
    draw_triangle(angle);
    step_cards();
    zglFontPrint(TEXT_X, TEXT_Y, TEXT_DEPTH, STAND_IN_TEXT);
    angle += TURN_PER_FRAME;
    if (angle >= FULL_TURN) angle -= FULL_TURN;
    zglSleep();
  }
}
