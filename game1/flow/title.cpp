// The title screen. Its texture and picture are disc data: the texture's
// image table is checked against the file as read (an image outside it or
// outside GS memory is skipped), every read stays inside the arena, and a
// picture that is missing or cannot be decoded shows black.
#include "game1/flow/title.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/formats/jpeg.h"
#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/hdd.h"
#include "game1/engine/mc.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/field/copyframe.h"
#include "game1/field/movie.h"
#include "game1/flow/control.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/party_init.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/theatre.h"

namespace {

// Console memory of a visit: the particles, the texture file, the decoded
// picture right after it, the picture's file after that; the arena ends at
// the end of main memory.
constexpr u32 TEXTURE_AT = 0x1001000, ARENA_END = 0x2000000;
constexpr u32 PICTURE_W = 512, PICTURE_H = 448, PICTURE_BYTES = PICTURE_W * PICTURE_H * 4;
constexpr u32 HALF_ROWS = PICTURE_H / 2, HALF_QWC = PICTURE_W * HALF_ROWS * 4 / 16;  // 0x70000 bytes
const char TEXTURE_FILE[] = "data\\oskavi\\title_obj.ztx";
const char PICTURE_FILE[] = "data\\title.jpg";

// The title's texture lies in the texture area (tex_page 448, word 0xE0000)
// and is sampled as one 512 x 512 32-bit texture there; which texels hold
// what is the disc's.
constexpr u32 TEXTURE_WORDS = 0xE0000;
constexpr u32 TEXTURE_BLOCK = TEXTURE_WORDS / 64, TEXTURE_BW = 8, TEXTURE_LOG2 = 9;
constexpr u32 TITLE_IMAGES = 64;  // more are not uploaded
constexpr u32 TEX1_BILINEAR = 0x60;

// Drawing, in 12.4 fixed point: the screen's top left in GS coordinates,
// a particle's texels, the rows' texels and places.
constexpr u32 SCREEN_X = 1792 * 16, SCREEN_Y = 1824 * 16;
constexpr u32 PARTICLE_U0 = 7416, PARTICLE_U1 = 7672, PARTICLE_V0 = 7542, PARTICLE_V1 = 7798;
constexpr u32 ROW_TEXELS_W = 120, ROW_TEXELS_H = 18;
struct RowPlace {
  s32 x, dy, w, h;
};
constexpr RowPlace ROW_SELECTED = {166, 0, 180, 18}, ROW_OTHER = {186, 3, 140, 12};
constexpr s32 ROW_Y = 288, ROW_STEP = 18, ROWS = 3;

constexpr s32 ROW_NEW_GAME = 0, ROW_LOAD = 1, ROW_THEATRE = 2;
constexpr s32 FADE_START = 128, FADE_STEP = 4, INPUT_DELAY = 4, IDLE_FRAMES = 600;
constexpr u16 CONFIRM = ZGL_PAD_START | ZGL_PAD_CIRCLE;
constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_MOVE = 3;
constexpr u32 THEATRE_MOVIE_WORK = 0x1800000;

struct TitleState {
  s32 row, fade, delay, idle;
  s32 saves[2];  // result words of the card requests
  u32 *picture;  // 512 x 448 pixels
  u32 images;
  u16 image[TITLE_IMAGES];  // entries of the texture's table that passed
};

sTitleParticle *particles() { return (sTitleParticle *)(uintptr_t)TITLE_PARTICLES_AT; }
u8 *texture() { return (u8 *)(uintptr_t)TEXTURE_AT; }
u32 round_sectors(u32 n) { return (n + ZGL_CD_SECTOR - 1) & ~(ZGL_CD_SECTOR - 1); }
u32 align64(u32 a) { return (a + 63) & ~63u; }

const ControlCalls &calls() { return control_calls(); }
void sound(s32 id) { zglSoundEffectNormalID(id, 0); }

// Reads a file whole to `at` when it fits below `end`: its size, or -1.
s32 read_within(const char *name, u32 at, u32 end) {
  char path[ZGL_CD_NAME_MAX];
  snprintf(path, sizeof path, "%s", name);
  const s32 size = zglCdGetFileSize(path);
  if (size < 0) {
    pc_log("title: %s is not on the disc", name);
    return -1;
  }
  if (at > end || round_sectors((u32)size) > end - at) {
    pc_log("title: %s (%d bytes) does not fit in the title's memory at %#x: not read", name, size, at);
    return -1;
  }
  if (zglCdReadFile(path, (void *)(uintptr_t)at, 0, zgl_cd_selector(1)) < 0) return -1;
  return size;
}

// The GS blocks an upload of w x h 32-bit pixels in buffer width bw covers
// from its first block.
u64 upload_blocks(u32 w, u32 h, u32 bw) { return ((u64)((h - 1) / 32) * bw + (w - 1) / 64) * 32 + 32; }

// The entries whose table row, data and destination all lie where they must.
void check_images(TitleState &ts, u32 bytes) {
  ts.images = 0;
  if (bytes < 16) {
    if (bytes) pc_log("title: %s has %u bytes, no image table: nothing uploaded", TEXTURE_FILE, bytes);
    return;
  }
  s32 count;
  u32 table;
  memcpy(&count, texture() + 8, 4);
  memcpy(&table, texture() + 12, 4);
  if (count < 0 || (table & 3) || table > bytes || (u64)count * 20 > bytes - table) {
    pc_log("title: %s: %d images at +0x%x do not fit its %u bytes: nothing uploaded", TEXTURE_FILE, count, table,
           bytes);
    return;
  }
  for (s32 i = 0; i < count; ++i) {
    u32 e[5];
    memcpy(e, texture() + table + 20 * (u32)i, sizeof e);
    const u32 w = e[0] & 0xFFFF, h = e[1] & 0xFFFF, bw = e[0] > 0xFFFF ? e[0] >> 16 : (w + 63) / 64;
    const u32 qwc = e[3], at = e[4];
    const u64 block = ((u64)TEXTURE_WORDS + e[2]) / 64;
    const bool in_file = qwc && !(at & 15) && at <= bytes && (u64)qwc * 16 <= bytes - at;
    const bool in_gs = w && w <= 2048 && h && h <= 2048 && bw && bw <= 63 &&
                       block + upload_blocks(w, h, bw) <= zgs::BLOCKS && qwc <= DMA_TAG_QWC_MASK;
    if (!in_file || !in_gs) {
      pc_log("title: %s image %d (%u x %u, %u quadwords at +0x%x, GS word 0x%x) lies outside %s: skipped",
             TEXTURE_FILE, i, w, h, qwc, at, e[2], in_file ? "GS memory" : "the file");
      continue;
    }
    if (ts.images == TITLE_IMAGES) {
      pc_log("title: %s has more than %u images: the rest are not uploaded", TEXTURE_FILE, TITLE_IMAGES);
      return;
    }
    ts.image[ts.images++] = (u16)i;
  }
}

// The texture (with the theatre's word picture put in), then the picture.
void load_pictures(TitleState &ts) {
  const s32 size = read_within(TEXTURE_FILE, TEXTURE_AT, ARENA_END);
  const u32 bytes = size > 0 ? (u32)size : 0;
  if (size > 0) pc_theatre_title_word(texture(), size);
  check_images(ts, bytes);
  const u32 picture_at = align64(TEXTURE_AT + round_sectors(bytes));
  ts.picture = (u32 *)(uintptr_t)picture_at;
  memset(ts.picture, 0, PICTURE_BYTES);
  const u32 file_at = picture_at + PICTURE_BYTES;
  const s32 length = read_within(PICTURE_FILE, file_at, ARENA_END);
  if (length <= 0) return;
  sJpegInfo info{};
  info.src = (const u8 *)(uintptr_t)file_at;
  info.dst = (u8 *)ts.picture;
  info.result = (u32)length;
  info.width = PICTURE_W;
  info.height = PICTURE_H;
  if (zglJpegDecode(&info) != 0) {
    pc_log("title: %s cannot be decoded: the title shows black", PICTURE_FILE);
    memset(ts.picture, 0, PICTURE_BYTES);
  }
}

// The render record's buffer pages as the title first saw them, so that a
// replay that moved them (the field's flips) leaves the title as it was.
void keep_frame_base() {
  const s32 word = (s32)(sRender.disp_page | (u32)sRender.draw_page << 16);
  const s32 want = pc_theatre_title_base(word);
  if (want == word) return;
  const u16 disp = (u16)want, draw = (u16)((u32)want >> 16);
  const u16 pages[3] = {sRender.disp_page, sRender.draw_page, sRender.spare_page};
  for (u16 p : pages)
    if (p != disp && p != draw) sRender.spare_page = p;
  sRender.disp_page = sRender.disp_next = disp;
  sRender.draw_page = sRender.draw_next = draw;
}

PC_OVL_BSS(02) TitleState ts;
u32 visits;  // set-ups ended, for the tests
// The particles' draw, built a frame at a time.
u128 particle_gif[1 + 5 * TITLE_PARTICLES];

u128 rgba(u32 r, u32 g, u32 b, u32 a) { return u128{r | (u64)g << 32, b | (u64)a << 32}; }
u128 uv(u32 u, u32 v) { return u128{u | (u64)v << 32, 0}; }
u128 xyz(u32 x, u32 y) { return u128{(x & 0xFFFF) | (u64)(y & 0xFFFF) << 32, 0}; }

void draw_particles() {
  constexpr u64 REGS = zgs::RGBAQ | zgs::UV << 4 | zgs::XYZ2 << 8 | zgs::UV << 12 | zgs::XYZ2 << 16;
  particle_gif[0] = u128{gif_tag_lo(TITLE_PARTICLES, true, GIF_FLG_PACKED, 5, true,
                                    zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST),
                         REGS};
  u128 *q = particle_gif + 1;
  sTitleParticle *p = particles();
  for (s32 i = 0; i < TITLE_PARTICLES; ++i, q += 5) {
    sTitleParticle &t = p[i];
    q[0] = rgba(128, 128, 128, 1 + (zglSRand() & 15));
    q[1] = uv(PARTICLE_U0, PARTICLE_V0);
    q[2] = xyz(SCREEN_X + (u32)(s32)t.x, SCREEN_Y + (u32)(s32)t.y);
    q[3] = uv(PARTICLE_U1, PARTICLE_V1);
    q[4] = xyz(SCREEN_X + (u32)(s32)t.x + t.size, SCREEN_Y + (u32)(s32)t.y + t.size);
    t.x = (s16)(t.x + t.vx);
    t.y = (s16)(t.y + t.vy);
    if ((u16)t.x > 8192 || (u16)t.y > 7168) particle_reset(p, i);
  }
  zglPrimAddGifTagDirect(nullptr, particle_gif, 1 + 5 * TITLE_PARTICLES);
}

void draw_rows() {
  u128 q[2 + 6 * ROWS];
  q[0] = u128{gif_tag_lo(1, false, GIF_FLG_PACKED, 1), GIF_REG_AD};
  q[1] = zgs::ad(zgs::TEXFLUSH, 0);
  q[2] = u128{gif_tag_lo(ROWS, true, GIF_FLG_PACKED, 5, true,
                         zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST),
              zgs::RGBAQ | zgs::UV << 4 | zgs::XYZ2 << 8 | zgs::UV << 12 | zgs::XYZ2 << 16};
  u128 *o = q + 3;
  for (s32 k = 0; k < ROWS; ++k, o += 5) {
    const RowPlace &r = k == ts.row ? ROW_SELECTED : ROW_OTHER;
    const u32 y = (u32)(ROW_Y + ROW_STEP * k + r.dy);
    o[0] = rgba(128, 128, 128, 128);
    o[1] = uv(0, ROW_TEXELS_H * 16 * (u32)k);
    o[2] = xyz(SCREEN_X + 16 * (u32)r.x, SCREEN_Y + 16 * y);
    o[3] = uv(ROW_TEXELS_W * 16, ROW_TEXELS_H * 16 * (u32)(k + 1));
    o[4] = xyz(SCREEN_X + 16 * (u32)(r.x + r.w), SCREEN_Y + 16 * (y + (u32)r.h));
  }
  zglPrimAddGifTagDirect(nullptr, q, 3 + 5 * ROWS);
}

void draw_title() {
  // The picture into the buffer this frame's packet draws into.
  ZglPacket *p = zglPacketGetCurrent();
  for (u32 half = 0; half < 2; ++half) {
    if (!zgl_packet_fits(p, 256)) return;
    sceVif1PkRefLoadImage(&p->pk, (u32)sRender.disp_next * zgs::PAGE_BLOCKS, zgs::PSMCT32, PICTURE_W / 64,
                          ts.picture + half * PICTURE_W * HALF_ROWS, HALF_QWC, 0, half * HALF_ROWS, PICTURE_W,
                          HALF_ROWS);
  }
  const u128 env[7] = {
      zgs::ad_tag(6),
      zgs::ad(zgs::TEXFLUSH, 0),
      zgs::ad(zgs::TEX0_1, zgs::tex0(TEXTURE_BLOCK, TEXTURE_BW, zgs::PSMCT32, TEXTURE_LOG2, TEXTURE_LOG2, 1, 0, 0, 0,
                                     0)),
      zgs::ad(zgs::TEX1_1, TEX1_BILINEAR),
      zgs::ad(zgs::CLAMP_1, zgs::clamp(1, 1, 0, 0, 0, 0)),
      zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 0, 1, 0)),
      zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS),
  };
  zglPrimAddGifTagDirect(nullptr, env, 7);
  draw_particles();
  for (u32 i = 0; i < ts.images; ++i)
    if (zgl_packet_texture_image_at(texture(), ts.image[i], TEXTURE_WORDS) < 0) break;
  draw_rows();
  u128 tail[6];
  u32 n = 0;
  tail[n++] = zgs::ad_tag(ts.fade > 0 ? 5 : 1);
  if (ts.fade > 0) {
    tail[n++] = zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_ABE);
    tail[n++] = zgs::ad(zgs::RGBAQ, zgs::rgbaq((u32)ts.fade << 24, 1.0f));
    tail[n++] = zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X, SCREEN_Y, 0));
    tail[n++] = zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X + PICTURE_W * 16, SCREEN_Y + PICTURE_H * 16, 0));
  }
  tail[n++] = zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
  zglPrimAddGifTagDirect(nullptr, tail, n);
}

void set_up() {
  keep_frame_base();
  copyframe();
  const sMcArgs listing = {-1, nullptr, (void *)(uintptr_t)WorkEnd, 0};
  for (s32 slot = 0; slot < 2; ++slot) calls().mc_request(slot, ZGL_MC_EXIST, &listing, &ts.saves[slot]);
  const sHddSave hdd = {-1, (void *)(uintptr_t)WorkEnd, 0};
  const s32 hdd_saves = zglHddMcExist(&hdd);
  zglFontLoad(1, 1);
  for (;;) {
    const s32 word = calls().mc_main();
    calls().sleep();
    const u16 one = (u16)word, two = (u16)((u32)word >> 16);
    if (!zglCdSync() && LW.q_read == LW.q_write && one != 0x80 && one != 0xFF && two != 0x80 && two != 0xFF) break;
  }
  ts.row = ts.saves[0] > 0 || ts.saves[1] > 0 || hdd_saves > 0 ? ROW_LOAD : ROW_NEW_GAME;
  zglHddMount();
  load_pictures(ts);
  for (s32 i = 0; i < TITLE_PARTICLES; ++i) particle_reset(particles(), i);
  copyframe();
  ts.fade = FADE_START;
  ++visits;
  pc_log("title: shown, cursor on row %d (saves: %d and %d on the cards, %d on the hard disk)", ts.row, ts.saves[0],
         ts.saves[1], hdd_saves);
}

// The line tells a watcher that input is taken from the next frame on.
void fade_step() {
  if (ts.fade == 0) return;
  ts.fade = ts.fade > FADE_STEP ? ts.fade - FADE_STEP : 0;
  if (ts.fade == 0) pc_log("title: faded in");
}

// A frame with the browser open: true with the result word when a scene starts.
bool browser_frame(s32 *word) {
  if (ts.delay > 0) {
    --ts.delay;
    pc_theatre_ui_frame(0, 0, 0);
  } else {
    const sPadButtons &b = PadData[0].word1;
    const int r = pc_theatre_ui_frame(b.pressed, b.repeat, b.held);
    if (b.repeat & (ZGL_PAD_UP | ZGL_PAD_DOWN)) sound(SOUND_MOVE);
    if (r == PC_THEATRE_UI_BACK) {
      sound(SOUND_BACK);
      pc_theatre_ui_close();
      theatreOpen = 0;
      ts.delay = INPUT_DELAY;
    } else if (r == PC_THEATRE_UI_PLAY || r == PC_THEATRE_UI_PLAY_ALL) {
      sound(SOUND_ACCEPT);
      *word = theatreStart(r == PC_THEATRE_UI_PLAY ? pc_theatre_ui_selected() : pc_theatre_next_auto());
      return true;
    }
  }
  fade_step();
  ts.idle = IDLE_FRAMES;
  return false;
}

// The row chosen: true with the result word when the title ends.
bool confirm(s32 *word) {
  sound(SOUND_ACCEPT);
  if (ts.row == ROW_THEATRE) {
    pc_theatre_scan();
    pc_theatre_ui_open(0);
    theatreOpen = 1;
    ts.delay = INPUT_DELAY;
    return false;
  }
  copyframe();
  calls().sleep();
  if (ts.row == ROW_NEW_GAME) {
    pc_theatre_new_game();
    TitleGameInit();
    GameLoopState.sceneId = TITLE_NEW_GAME_SCENE;
    GameLoopState.resume = 0;
    *word = (s32)TITLE_TO_FIELD;
    return true;
  }
  TitleGameInit();
  if (calls().load_screen(1) == 1) {
    pc_theatre_loaded(&SaveData);
    GameLoopState.resume = 1;
    *word = (s32)TITLE_TO_FIELD;
  } else {
    *word = 0;
  }
  return true;
}

// One title frame: true with the result word when the title ends.
bool title_frame(s32 *word) {
  const s32 panel = calls().mod_panel(&ts.fade);
  if (theatreOpen) {
    if (browser_frame(word)) return true;
  } else {
    if (panel) {
      ts.idle = IDLE_FRAMES - 1;
    } else if (--ts.idle <= 0) {
      *word = (s32)TITLE_TO_LOGOS;
      return true;
    }
    const sPadButtons &b = PadData[0].word1;
    if (ts.delay > 0) {
      --ts.delay;
    } else if (ts.fade == 0) {
      if (b.pressed & CONFIRM) {
        if (confirm(word)) return true;
      } else {
        const s32 was = ts.row;
        if ((b.repeat & ZGL_PAD_DOWN) && ts.row <= 1)
          ++ts.row;
        else if ((b.repeat & ZGL_PAD_UP) && ts.row > 0)
          --ts.row;
        if (ts.row != was) {
          pc_log("title: cursor on row %d", ts.row);
          sound(SOUND_MOVE);
          if (ts.delay < INPUT_DELAY) ts.delay = INPUT_DELAY;
          ts.idle = IDLE_FRAMES;
        }
      }
    }
    fade_step();
  }
  draw_title();
  calls().sleep();
  return false;
}

}  // namespace

extern "C" {

PC_OVL_BSS(02) s32 theatreOpen;

void particle_reset(sTitleParticle *particles, s32 i) {
  sTitleParticle &p = particles[i];
  const s32 r = (s32)zglSRand();
  const s32 vx = (i & 1) ? 8 + (r & 0x7F) : -(8 + (r & 0x7F));
  p.x = (s16)((i & 1) ? 0x1A00 + (r & 0x7FF) : (r & 0x7FF) - 0x200);
  p.vx = (s16)vx;
  p.y = (s16)(r & 0x1FFF);
  const s32 k = p.y >= 0xE00 ? (p.y - 0xE00) >> 9 : (p.y - 0xC01) >> 9;
  p.vy = (s16)(abs(vx) * k / 16);
  p.size = (u16)(16 + (r & 0x3F));
}

void TitleGameInit(void) {
  memset(&GameLoopState, 0, sizeof GameLoopState);
  zglFlagsInitial();
  PartyDataInit();
  zglFontLoad(1, 0);
  WindowTexLoad(nullptr, 0);
}

s32 theatreStart(s32 scene) {
  pc_theatre_ui_close();
  theatreOpen = 0;
  if (const int event = pc_theatre_event(scene)) {
    TitleGameInit();
    GameLoopState.sceneId = event + 0x10000000;
    GameLoopState.resume = 0;
    pc_theatre_play(scene, pc_theatre_subs_pref() ? 0 : 1);
    return (s32)TITLE_TO_FIELD;
  }
  pc_theatre_play(scene, 0);
  char path[TITLE_MOVIE_PATH_MAX + 1];
  if (title_movie_path(pc_theatre_movie(scene), path) && GameTheatreMovie(path, 0, THEATRE_MOVIE_WORK))
    pc_theatre_stop_all();
  pc_theatre_finish();
  return 0;
}

s32 Title(void) {
  set_up();
  if (pc_theatre_active()) pc_theatre_finish();
  const int reopen = pc_theatre_reopen();
  if (reopen >= 0) {
    const int next = pc_theatre_next_auto();
    if (next >= 0) return theatreStart(next);
    pc_theatre_scan();
    pc_theatre_ui_open(reopen);
    theatreOpen = 1;
    ts.row = ROW_THEATRE;
  }
  ts.delay = INPUT_DELAY;
  ts.idle = IDLE_FRAMES;
  s32 word = 0;
  while (!title_frame(&word)) {
  }
  return word;
}

}  // extern "C"

bool title_movie_path(const char *name, char out[TITLE_MOVIE_PATH_MAX + 1]) {
  const int n = snprintf(out, TITLE_MOVIE_PATH_MAX + 1, "data\\movie\\mpeg2\\%s.pss", name ? name : "");
  if (n >= 0 && (u32)n <= TITLE_MOVIE_PATH_MAX) return true;
  pc_log("title: the theatre movie %s makes a path of %d characters, more than %u: not played", name ? name : "", n,
         TITLE_MOVIE_PATH_MAX);
  out[0] = 0;
  return false;
}

TitleProbe title_probe_for_tests(void) {
  return {visits, ts.row, ts.fade, ts.delay, ts.idle, ts.images, (u32)(uintptr_t)ts.picture};
}
