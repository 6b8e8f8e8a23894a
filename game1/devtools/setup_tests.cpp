/*
 * Offers a small menu of three test loops, for the field, a texture and sound effects, each of
 * which runs its own frames until the exit chord. The field test brings the game's systems up
 * through InitCf, loads a map, places objects in it and then moves the player and camera straight
 * from the pad. The texture test reads an image into memory behind WorkEnd, uploads it every frame
 * through TexTrans and shows the same bytes in four pixel formats. The sound test loads three
 * banks and sends play and stop packets for a number set on the pad. The player actor and the
 * upload's head are kept in one static state.
 */
#include "game1/devtools/setup_tests.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "common/engine/exit_chord.h"
#include "game1/devtools/pause_pages.h"
#include "game1/effect/scheduler.h"
#include "game1/engine/camera.h"
#include "game1/engine/cd.h"
#include "common/engine/dma.h"
#include "game1/engine/font.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/field/enepc.h"
#include "game1/field/field_frame.h"
#include "game1/field/game_camera.h"
#include "game1/field/map.h"
#include "game1/field/player.h"
#include "game1/field/uwamono.h"
#include "game1/menu/msg.h"
#include "game1/script/natives/twin.h"
#include "game1/stage/resource.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "platform/console/gif_tag.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/vif1_packet.h"

namespace {

using namespace zgs;

// Developer data the release disc's program holds: the menu's title line
// and the field-object designer's folder under "data\" (empty: unknown,
// the texture is looked for in "data\" itself).
const char kMenuTitle[] = "";
const char kDesignerFolder[] = "";
const char kTexName[] = "cha_hit.ztx";

// "○ CF Test", "△ Tex Test", "□ SePacket Test", "× return"
const char kCfEntry[] = "\xa1\xfb CF Test";
const char kTexEntry[] = "\xa2\xa4 Tex Test";
const char kSeEntry[] = "\xa2\xa2 SePacket Test";
const char kReturnEntry[] = "\xa1\xdf return";
const char kItem[] = "\xa5\xa2\xa5\xa4\xa5\xc6\xa5\xe0";  // "アイテム"
const char kSeTitle[] = "\xa5\xb5\xa5\xa6\xa5\xf3\xa5\xc9\xa5\xd1\xa5\xb1\xa5\xc3\xa5\xc8\xa5\xc6\xa5\xb9\xa5\xc8";

constexpr u32 kGsBytes = 4u << 20;
constexpr u32 kImageQwcMax = VIF1PK_IMAGE_PIECE_QWC;
// The display's top left corner in GS coordinates (a 512 x 448 screen
// about 2048).
constexpr u32 kScreenX = 2048 - 256, kScreenY = 2048 - 224;

// The sound test's banks, as effect slots 1-3.
const char *const kSeBanks[3] = {"REGISTCF", "SO_VOK05", "ENV_VOK"};
constexpr s32 SE_PLAY = 124, SE_STOP = 126, SE_STOP_FADE = 500;
constexpr s32 kPanVolumeMax = 127;

struct SetupState {
  alignas(16) GsLoadImage load;  // the upload's head, where DMA reads it
  sActor *actor;                 // the field test's player
};
// Static, so that the upload's head outlives TexTrans while DMA may still be reading it.
SetupState st;

const sPadButtons &pad() { return PadData[0].word1; }

u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }

s32 clamp_to(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// The four groups of eight binary digits of a word, high bit first.
void binary_groups(u32 w, char out[36]) {
  char *o = out;
  for (int bit = 31; bit >= 0; --bit) {
    *o++ = (char)('0' + ((w >> bit) & 1));
    // A space follows bits 24, 16 and 8 but not bit 0: 32 digits, 3 spaces and the closing zero
    // fill the 36 bytes exactly.
    if (bit % 8 == 0 && bit) *o++ = ' ';
  }
  *o = '\0';
}

// A work area of `bytes` from WorkEnd, 16-byte aligned, when it lies in
// mapped memory; else 0.
u32 work_take(u32 bytes) {
  // Rounds up to the next multiple of 16: 0x1001 becomes 0x1010, while 0x1010 stays.
  const u32 start = ((u32)WorkEnd + 15u) & ~15u;
  // Near the top of the address range the rounding could wrap to a small number; the first
  // comparison catches that.
  return start >= (u32)WorkEnd && pc_window_mapped(start, bytes) ? start : 0;
}

}  // namespace

extern "C" {

void FieldSetupTestMenu(void) {
  zglRenderClearFrame();
  zglRenderClearColor(0xFF000000u);
  printf("sizeof(sSaveData):%d\n", (int)sizeof(sSaveData));
  printf("sizeof(sActor):%d\n", (int)sizeof(sActor));
  printf("sizeof(sMapUnit):%d\n", (int)sizeof(sMapUnit));
  printf("sizeof(sEnepc):%d\n", (int)sizeof(sEnepc));
  printf("sizeof(sefScheduler)%d\n", (int)sizeof(EffectScheduler));
  fflush(stdout);
  for (;;) {
    dev_frame_end();
    // Asked after the frame's end: the chord that left a test is not this
    // frame's.
    if (dev_exit_chord()) break;
    zglFontDebugPrintf(0, 0, "%s", kMenuTitle);
    zglFontDebugPrintf(0, 16, "%s", kCfEntry);
    zglFontDebugPrintf(0, 32, "%s", kTexEntry);
    zglFontDebugPrintf(0, 48, "%s", kSeEntry);
    zglFontDebugPrintf(0, 64, "%s", kReturnEntry);
    // Copied before any test runs, because a test runs frames of its own and the pad data changes
    // under it. Presses made together are all served in this order, so a cross pressed along with
    // circle still leaves the menu after the field test.
    const u16 p = pad().pressed;
    if (p & ZGL_PAD_CIRCLE) setup_field_test();
    if (p & ZGL_PAD_TRIANGLE) setup_texture_test();
    if (p & ZGL_PAD_SQUARE) SePacketTest();
    if (p & ZGL_PAD_CROSS) break;
    zglRenderClearFrame();
  }
  zglRenderClearDepth();
}

sActor *InitCf(void) {
  if (sLightSet *light = zglStudioGetLight2()) zglLightSetDefault(light);
  zglRenderClearFrame();
  zglRenderClearColor(0);
  zglCdInitial();
  zglCdReset();
  zglCdSetCallback(zgl_cd_selector(1));
  // The test programs' one arena: the release's address lies outside the
  // console's main memory.
  const u32 arena = dev_test_arena(DEV_TEST_ARENA_BYTES);
  // Without the arena none of the game's systems are started.
  if (!arena) return nullptr;
  GameResourceInit((s32)arena, (s32)DEV_TEST_ARENA_BYTES);
  ACT_init();
  ACT_DrawShadowInit();
  MSG_init();
  TWSYS_init();
  MapInit();
  MAP_initUnit();
  Enemy_SystemInit();
  InitUwamonoSys();
  GameCfPlayerMoveInit();
  sActor *a = ACT_create(0, 1);
  // Kept even when null: setup_field_test does not look at the return value but tests st.actor in
  // each frame.
  st.actor = a;
  GameLoopState.player = a;
  if (!a) {
    pc_log("setup test: no player actor in slot 0");
    return nullptr;
  }
  ACT_initMotion(a);
  ACT_loadMotion(a, 1, 0);
  ACT_loadResource(a, 1);
  ACT_setMotion(a, 2);
  // The start position lies two units in x from the column of objects that SetMapUnitTest stacks
  // at x -12, z 18.
  a->position.x = -14.0f;
  a->position.z = 18.0f;
  a->flags |= 0x10000u;
  return a;
}

void SetMapUnitTest(void) {
  struct Row {
    s32 kind;
    f32 x, y, z;
  };
  // The first six rows are spread over the map. The last five stand on one spot, at heights 2 to
  // 10 in steps of 2.
  static const Row rows[] = {
      {0x7101, 10.0f, 0.0f, -14.0f},  {0x7102, 8.22f, -1.0f, 38.41f}, {0x7103, 8.22f, -1.0f, 44.47f},
      {0x7104, 6.97f, -1.0f, 53.46f}, {0x7101, 0.19f, -1.0f, 45.12f}, {0x7102, 11.0f, -0.34f, 67.74f},
      {0x7001, -12.0f, 2.0f, 18.0f},  {0x7104, -12.0f, 4.0f, 18.0f},  {0x7103, -12.0f, 6.0f, 18.0f},
      {0x7102, -12.0f, 8.0f, 18.0f},  {0x7101, -12.0f, 10.0f, 18.0f},
  };
  printf("SetMapUnitTest\n");
  fflush(stdout);
  for (const Row &r : rows) CreateUwamono(r.x, r.y, r.z, 0.0f, r.kind);
}

void PrimTest(void) {
  // Grows by 16 a frame, one pixel in the GS's fixed-point coordinates, and starts again from 0
  // after 4096 frames.
  const s32 t = 16 * (s32)(FrameCount % 4096);
  alignas(16) u128 out[8];
  // The first corner stands still while the other two travel along the diagonal with t, one
  // starting from the first corner's own place and one from the opposite side.
  const s32 vertices[3][4] = {
      {0x7000, 0x7200, 0, 0}, {0x7000 + t, 0x7200 + t, 0, 0}, {t - 0x7000, t - 0x7200, 0, 0}};
  const u8 colours[3][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
  sPrimDesc d{};
  d.out = out;
  d.flags = ZGL_PRIM_SEQUENTIAL;
  d.vertices = vertices;
  d.colours = colours;
  zglPrimAddGouraudStripN(&d, 3);
}

// Uploads a 32-bit image to SETUP_TEX_BLOCK. The record holds a 16-bit width at byte 0, a 16-bit
// height at byte 4 and the pixels from byte 80. Returns 0 when sent, or -1 with nothing sent.
s32 TexTrans(const void *image) {
  const u8 *rec = (const u8 *)image;
  u16 w = 0, h = 0;
  memcpy(&w, rec, 2);
  memcpy(&h, rec + 4, 2);
  // Four bytes a pixel and sixteen a quadword make a quarter of the pixel count: 256 x 256 gives
  // 16384.
  const u32 qwc = (u32)w * h / 4;
  // The GS counts buffer width in units of 64 pixels, so other widths are refused. The size is
  // held to what lies between the texture's block, at 256 bytes a block, and the end of the 4 MB,
  // and it is worked out in 64 bits so that large sides cannot wrap.
  if (w < 64 || !h || w % 64 || (u64)w * h * 4 > kGsBytes - SETUP_TEX_BLOCK * 256u || qwc > kImageQwcMax) {
    pc_log("setup test: a %u x %u image does not fit GS memory at block 0x%x or one transfer", w, h,
           SETUP_TEX_BLOCK);
    return -1;
  }
  // The call returns the head's length in quadwords, the same 6 that are sent below.
  if (sceGsSetDefLoadImage(&st.load, SETUP_TEX_BLOCK, w / 64u, PSMCT32, 0, 0, w, h) != 6) return -1;
  // Our own image tag for the pixels (the record's, at 64, is skipped): a
  // record whose tag is off cannot turn pixels into GS commands.
  zglDmaDirectNormal(2, &st.load, 6);
  // DMA needs a 16-byte aligned source. 80 is a multiple of 16, so this holds as long as the
  // record itself is aligned, which work_take sees to.
  zglDmaDirectNormal(2, rec + 80, qwc);
  return 0;
}

void SePacketTest(void) {
  printf("buffer:%08x\n", SETUP_SE_BUFFER);
  fflush(stdout);
  // The banks are loaded one after another through the same buffer.
  for (s32 k = 0; k < 3; ++k) zglSoundLoadEffect(kSeBanks[k], at(SETUP_SE_BUFFER), k + 1);
  // word holds the effect slot in its high half and the sound's number within the bank in its low
  // half: 0x20005 is sound 5 of slot 2.
  s32 word = 0, id = 0, pan = 64, volume = 127;
  while (!dev_exit_chord()) {
    zglFontDebugPrintf(0, 0, "%s", kSeTitle);
    zglFontDebugPrintf(0, 16, "SE=%8x\n", (u32)word);
    zglFontDebugPrintf(0, 32, "ID=%8x vol=%3d pan=%3d\n", (u32)id, volume, pan);
    const sPadButtons &p = pad();
    if (p.pressed & (ZGL_PAD_CIRCLE | ZGL_PAD_CROSS)) {
      // A word below zero gives a negative slot, which the range test below turns away before the
      // array is read.
      const s32 slot = word >> 16;
      const bool loaded =
          slot >= 0 && slot < ZGL_SOUND_EFFECT_SLOTS && SoundWork.effect[slot].bank != ZGL_SOUND_NONE;
      if (!loaded) {
        pc_log("sound test: effect slot %d holds no bank: nothing sent", slot);
      } else {
        // Puts the loaded bank's number in place of the slot and keeps the low half.
        const s32 sound = (s32)((u32)SoundWork.effect[slot].bank << 16 | ((u32)word & 0xFFFF));
        // The two packets order their arguments differently: play takes volume, pan and then the
        // id, stop takes the fade and then the id.
        if (p.pressed & ZGL_PAD_CIRCLE) zglMakeSePacket(SE_PLAY, sound, volume, pan, id);
        if (p.pressed & ZGL_PAD_CROSS) zglMakeSePacket(SE_STOP, sound, SE_STOP_FADE, id, 0);
      }
    }
    // The pad is read again after the frame's end, so changes made below show and sound in the
    // next round.
    dev_frame_end();
    const sPadButtons &q = pad();
    if (q.repeat & ZGL_PAD_RIGHT) ++word;
    if ((q.repeat & ZGL_PAD_LEFT) && word != 0) --word;
    // Moves a whole slot up or down and leaves the sound's number as it is.
    if (q.pressed & ZGL_PAD_TRIANGLE) word += 0x10000;
    if (q.pressed & ZGL_PAD_SQUARE) word -= 0x10000;
    if (q.repeat & ZGL_PAD_UP) ++id;
    if ((q.repeat & ZGL_PAD_DOWN) && id > 0) --id;
    // Kept to what the driver takes for a pan and a volume.
    if (q.held & ZGL_PAD_L1) pan = clamp_to(pan + 1, 0, kPanVolumeMax);
    if (q.held & ZGL_PAD_L2) pan = clamp_to(pan - 1, 0, kPanVolumeMax);
    if (q.held & ZGL_PAD_R1) volume = clamp_to(volume + 1, 0, kPanVolumeMax);
    if (q.held & ZGL_PAD_R2) volume = clamp_to(volume - 1, 0, kPanVolumeMax);
  }
}

}  // extern "C"

void setup_field_test(void) {
  InitCf();
  printf("InitCf complete\n");
  fflush(stdout);
  sCamera *cam = zglStudioGetCamera2(0);
  // The camera may be missing; each later use of it is guarded in the same way.
  if (cam) {
    cam->mode = 3;
    cam->orbit_distance = 5.0f;
    cam->position.y = 5.0f;
  }
  GameCameraReset();
  sGameLoopState &g = GameLoopState;
  g.flags = 0x302;
  g.gameCamera = GameCamera;
  g.mapDraw = g.actorDraw = nullptr;
  g.frameHook = nullptr;
  g.resume = 0;
  g.mode = 0;
  if (cam) cam->mode = 4;
  g.mapNo = 19;
  UseTestPath = 2;
  MapChange(19);
  SetMapUnitTest();
  printf("Init Complete\n");
  fflush(stdout);
  while (!dev_exit_chord()) {
    // Without a player the loop still runs, with the movement and the position texts left out.
    sActor *a = st.actor;
    const u16 held = pad().held;
    if (a) {
      if (held & ZGL_PAD_LEFT) a->position.x -= 0.1f;
      if (held & ZGL_PAD_RIGHT) a->position.x += 0.1f;
      // Triangle and cross serve two things at once: they raise or lower the player here and
      // shorten or lengthen the camera's orbit further down.
      if (held & ZGL_PAD_TRIANGLE) a->position.y += 0.1f;
      if (held & ZGL_PAD_CROSS) a->position.y -= 0.1f;
      if (held & ZGL_PAD_UP) a->position.z -= 0.1f;
      if (held & ZGL_PAD_DOWN) a->position.z += 0.1f;
    }
    if (cam) {
      // The camera follows a point one unit above the player's position, taken after this frame's
      // movement.
      if (a) cam->chase_ref = {a->position.x, a->position.y + 1.0f, a->position.z, 1.0f};
      if (held & ZGL_PAD_TRIANGLE) cam->orbit_distance -= 0.1f;
      if (held & ZGL_PAD_CROSS) cam->orbit_distance += 0.1f;
      if (held & ZGL_PAD_L2) cam->position.y += 0.1f;
      if (held & ZGL_PAD_R2) cam->position.y -= 0.1f;
    }
    GameCfPlayerMove();
    if (held & ZGL_PAD_CIRCLE) zglFontDebugPrintf(8, 80, "%s", kItem);
    if (a) {
      char bits[36];
      // Shows the first ground attribute word bit by bit.
      binary_groups(a->ground.attr[0], bits);
      zglFontDebugPrintf(0, 0, "%s", bits);
      zglFontDebugPrintf(8, 8, "MAP=%2d UNDU=%f", (int)g.mapNo, (double)UnduGet(a->position.x, a->position.z));
      zglFontDebugPrintf(8, 176, "SP = %f %f %f", (double)a->position.x, (double)a->position.y,
                         (double)a->position.z);
    }
    // The loop calls the game camera itself, and only while the camera is in mode 4.
    if (cam && cam->mode == 4 && g.gameCamera) g.gameCamera();
    PrimTest();
    ACT_update();
    MAP_updateUnit();
    DispDebugUwamono();
    game_frame_draw_sync();  // draws and ends the frame
  }
}

s32 setup_texture_test(void) {
  char path[96];
  snprintf(path, sizeof path, "data\\%s%s", kDesignerFolder, kTexName);
  const u32 room = 0x400000;
  const u32 work = work_take(room);
  // With no room for the work area the read is skipped, and -1 goes the same way as a failed read.
  const s32 bytes = work ? zglCdReadFile(path, at(work), 0, zgl_cd_selector(1)) : -1;
  if (bytes <= 0 || (u32)bytes > room) {
    printf("tex data not found %d\n", bytes <= 0 ? bytes : -1);
    fflush(stdout);
    return bytes <= 0 ? bytes : -1;
  }
  u16 w = 0, h = 0;
  memcpy(&w, at(work), 2);
  memcpy(&h, at(work + 4), 2);
  // The pixels the upload takes lie inside the bytes read.
  if ((u32)bytes < 80 || (u64)w * h * 4 > (u64)bytes - 80 || TexTrans(at(work)) != 0) {
    printf("tex data not found %d\n", -1);
    fflush(stdout);
    return -1;
  }
  s32 mode = 0, vx = 0, vy = 0, palette = 64;
  bool big = true;
  while (!dev_exit_chord()) {
    const sPadButtons &p = pad();
    if (p.pressed & ZGL_PAD_CIRCLE) mode = (mode + 1) % 4;
    if (p.repeat & ZGL_PAD_RIGHT) vx += 8;
    if (p.repeat & ZGL_PAD_LEFT) vx -= 8;
    if (p.repeat & ZGL_PAD_DOWN) vy += 8;
    if (p.repeat & ZGL_PAD_UP) vy -= 8;
    if (p.pressed & ZGL_PAD_SELECT) big = !big;
    if (p.pressed & ZGL_PAD_R1) palette += 4;
    if (p.pressed & ZGL_PAD_L1) palette -= 4;
    if (p.pressed & ZGL_PAD_R2) palette += 32;
    if (p.pressed & ZGL_PAD_L2) palette -= 32;
    // Brings the palette offset into 0 to 1023. A remainder keeps its sign in C++, so 1024 is
    // added before the second one: -4 becomes 1020.
    palette = ((palette % 1024) + 1024) % 1024;
    // Waits until the earlier transfers are through, since TexTrans writes the shared upload head
    // anew.
    sceGsSyncPath(0, 0);
    TexTrans(at(work));
    static const u32 psm[4] = {PSMT4, PSMT8, PSMCT16, PSMCT32};
    // The first two formats are indexed. They read their colours from the uploaded image itself,
    // palette blocks behind its start, so moving the offset tries other parts of it as the
    // palette.
    const bool indexed = mode < 2;
    // TEX0 takes the sides as powers of two, so size and log2 must change together: 256 is 8, 64
    // is 6.
    const u32 size = big ? 256 : 64, log2 = big ? 8 : 6;
    // Positions are in sixteenths of a pixel. A negative vx still works through unsigned
    // wrap-around: -8 on 1792 gives 1784.
    const u32 x0 = (kScreenX + (u32)vx) * 16, y0 = (kScreenY + (u32)vy) * 16;
    // The 7 in the tag is the number of register writes that follow and has to change with them.
    // TEXFLUSH comes first so that the sprite is not drawn from texels cached before this frame's
    // upload.
    const u128 q[] = {
        ad_tag(7),
        ad(TEXFLUSH, 0),
        ad(TEX0_1, tex0(SETUP_TEX_BLOCK, w / 64u, psm[mode], log2, log2, 1, 1,
                        indexed ? SETUP_TEX_BLOCK + (u32)palette : 0, PSMCT32, indexed ? 1 : 0)),
        ad(PRIM, PRIM_SPRITE | PRIM_TME | PRIM_FST),
        ad(UV, uv(0, 0)),
        ad(XYZ2, xyz2(x0, y0, 0)),
        ad(UV, uv(size * 16, size * 16)),
        ad(XYZ2, xyz2(x0 + size * 16, y0 + size * 16, 0)),
    };
    // q lies on the stack, so DMA is given a copy in packet memory instead; when no copy can be
    // had, the sprite is left out for this frame.
    if (void *copy = zgl_packet_dma_copy(q, sizeof q / sizeof q[0]))
      zglDmaDirectNormal(2, copy, sizeof q / sizeof q[0]);
    zglFontDebugHex(0, 16, w, 4);
    zglFontDebugHex(24, 16, h, 4);
    zglFontDebugHex(0, 24, (u32)mode, 4);
    zglFontDebugHex(0, 32, (u32)palette, 4);
    zglFontDebugHex(0, 40, (u32)vx, 8);
    zglFontDebugHex(0, 48, (u32)vy, 8);
    dev_frame_end();
  }
  return 0;
}
