/*
 * Writes game frames to numbered host files, either as a BMP of the whole picture or as a PIC
 * image of one layer with an optional depth file. gefCaptureStart settles path and buffer,
 * installs the frame hook and swaps the game loop's draw hooks so that the chosen layer is left.
 * From then on gefCaptureMain acts by type: 0 installs the hook, 5 writes a picture and 1 undoes
 * the hooks. The draw hooks and the writers share s, where the actor hook leaves the alpha that
 * the PIC writer applies. A write error or the picture limit ends the capture by way of
 * gefCaptureEnd.
 */
#include "game1/devtools/capture.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/devtools/bytes_out.h"
#include "game1/engine/font.h"
#include "game1/engine/render.h"
#include "game1/engine/thread.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/fileio.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr char kRoot[] = "host0:/home/zorv/capture/";
constexpr u32 W = 512, H = 448;
constexpr u32 kPathBytes = 256;
constexpr u32 kScratchpad = 0x70000000, kScratchSaved = 5824;
// A row of 512 pixels at 4 bytes fills 2048 bytes exactly, so the depth row starts where the
// colour row ends. Together they take 4096 bytes, within the kScratchSaved bytes that are kept
// aside.
constexpr u32 kColourRow = kScratchpad, kDepthRow = kScratchpad + 2048;
constexpr u32 kBmpRowBytes = W * 3, kBmpPixelBytes = kBmpRowBytes * H;
constexpr u32 kBmpHeaderBytes = 54;
constexpr int kWriteFlags = PC_IO_WRITE | PC_IO_CREAT | PC_IO_TRUNC;
constexpr u32 PSMCT32 = 0x00, PSMCT24 = 0x01, PSMZ32 = 0x30, PSMZ24 = 0x31, PSMZ16 = 0x32, PSMZ16S = 0x3A;
constexpr u32 kFontText = ZGL_FONT_PRINT, kFontBoth = ZGL_FONT_PRINT | ZGL_FONT_DEBUG;

struct Capture {
  u16 layer;
  u16 zpicf;
  s32 alpha;
  s32 transparency;
  ps2addr TmpBuffer;
  char outpath[kPathBytes];
  // Both pointers aim into outpath itself and must be set again whenever the path is replaced.
  char *pnum;  // the four counter digits
  char *pext;  // the extension's first byte
  // The frame hook found at install time, called after our own work and put back at the end.
  void (*cascade)(s32);
  bool running;
  u32 written;  // pictures of this capture, written or not
  bool told_create;
  bool font_debug;  // the engine's debug text was on when the capture began
};
Capture s;

// The drawing goes through this table so that tests can put their own functions in its place.
const CaptureDraws kRealDraws = {ACT_modelDraw, ACT_DrawShadow, MAP_drawUnitAt};
CaptureDraws draws = kRealDraws;

// The frame hook's own type: the field loop keeps no result.
void frame_hook(s32 type) { gefCaptureMain(type); }

u32 kind_of(u32 layer) { return (layer >> 8) & 0x7F; }
// Actor and unit codes share the number space of s.layer. Actor 5 has code 517, for which kind_of
// gives 2; unit 5 has 773, which gives 3.
u32 actor_code(const sActor &a) { return 512 + (u32)(&a - actor); }
u32 unit_code(const sMapUnit &u) { return 768 + (u32)(&u - MapUnit); }
bool shown(const sActor &a) { return a.id && !(a.flags & ACT_F_HIDDEN); }
bool in_table(const sActor *a) { return a >= actor && a < actor + ACT_COUNT; }

u8 *at(ps2addr a) { return (u8 *)(uintptr_t)a; }

void put_be_float(u8 *p, f32 f) {
  u32 v;
  memcpy(&v, &f, 4);
  dev_put_be32(p, v);
}

void read_row(u32 block, u32 psm, u32 row, u32 dest) {
  GsStoreImage sp;
  // Reads a single line of W pixels; the buffer width is in units of 64 pixels, so 512 becomes 8.
  sceGsSetDefStoreImage(&sp, (int)block, (int)(W / 64), (int)psm, 0, (int)row, (int)W, 1);
  sceGsExecStoreImage(&sp, at(dest));
}

// The depth row just read, widened to one word a pixel in place.
void widen_depth(u32 psm) {
  u8 *b = at(kDepthRow);
  u32 *w = (u32 *)b;
  switch (psm) {
    case PSMZ32: break;
    case PSMZ24:
      // Goes from the last pixel to the first because the words overlap the packed bytes they come
      // from: writing w[0] first would destroy byte 3, the start of pixel 1.
      for (u32 x = W; x-- > 0;) w[x] = (u32)b[3 * x] | (u32)b[3 * x + 1] << 8 | (u32)b[3 * x + 2] << 16;
      break;
    case PSMZ16:
    case PSMZ16S:
      for (u32 x = W; x-- > 0;) w[x] = (u32)b[2 * x] | (u32)b[2 * x + 1] << 8;
      break;
    default: memset(w, 0, W * 4); break;
  }
}

// The first bytes of the scratchpad kept aside while the rows pass there.
struct ScratchKeep {
  // Remains false when no memory is mapped at WorkEnd, and the destructor then copies nothing
  // back. The writers hold this object in an inner block, so the scratchpad is restored before
  // they finish their files.
  bool kept = false;
  ScratchKeep() {
    if (pc_window_mapped(WorkEnd, kScratchSaved)) {
      memcpy(at(WorkEnd), at(kScratchpad), kScratchSaved);
      kept = true;
    }
  }
  ~ScratchKeep() {
    if (kept) memcpy(at(kScratchpad), at(WorkEnd), kScratchSaved);
  }
};

// One write checked: a failed or short one is told and ends the file.
bool write_all(s32 fd, const void *data, u32 n, const char *path) {
  const s32 put = sceWrite(fd, data, (s32)n);
  if (put == (s32)n) return true;
  pc_log("capture: writing %s failed (%d of %u bytes); the capture stops", path, put, n);
  return false;
}

// Removes what was written so that no partial picture or depth file stays behind. The -1 makes
// capture_frame end the capture, whereas the writers' 1, for a file that could not be created,
// lets it go on.
s32 fail(s32 fd, const char *path, s32 dfd = -1, const char *depth = nullptr) {
  sceClose(fd);
  sceRemove(path);
  if (dfd >= 0) {
    sceClose(dfd);
    sceRemove(depth);
  }
  return -1;
}

// Packs n values of `bytes` bytes, `stride` apart, and returns the output size. A count byte below
// 128 is followed by count + 1 literal values, one above 128 repeats the next value count - 127
// times, and 128 itself is followed by a 16-bit big-endian repeat count. A row of 512 alpha values
// of 255 becomes 128, 2, 0, 255.
u32 rle(const u8 *v, u32 n, u32 bytes, u32 stride, u8 *out) {
  u8 *o = out, *count = nullptr;
  u32 literal = 0;
  auto same = [&](u32 a, u32 b) { return memcmp(v + a * stride, v + b * stride, bytes) == 0; };
  for (u32 i = 0; i < n;) {
    // The first test keeps a pair at the very end of the row out of the runs; it goes out as two
    // literals.
    if (i + 2 < n && same(i, i + 1)) {
      // A run closes the open literal group, so the next single value starts a new count byte.
      count = nullptr;
      u32 c = 2;
      while (i + c < n && same(i, i + c)) ++c;
      if (c <= 128) {
        *o++ = (u8)(c + 127);
      } else {
        *o++ = 128;
        dev_put_be16(o, c);
        o += 2;
      }
      memcpy(o, v + i * stride, bytes);
      o += bytes;
      i += c;
      continue;
    }
    // A group holds at most 128 literals, stored as count 127, because a count byte of 128 would
    // read as a long run.
    if (!count || literal == 128) {
      count = o++;
      literal = 0;
    }
    *count = (u8)literal++;
    memcpy(o, v + i * stride, bytes);
    o += bytes;
    ++i;
  }
  return (u32)(o - out);
}

// The counter's last three digits carry; the first counts on.
void advance_counter() {
  for (int k = 3; k >= 0; --k) {
    if (k == 0 || s.pnum[k] != '9') {
      // 0199 becomes 0200. The first digit does not wrap: after 9999 comes :000 rather than 0000
      // again.
      ++s.pnum[k];
      return;
    }
    s.pnum[k] = '0';
  }
}

void capture_frame() {
  // The GS emulation ends a frame's feedback write with its drawing, which
  // the writers wait for: there is no CSR bit to wait on.
  s32 r;
  if (s.layer == 0) {
    printf(" bmp:%s\n", s.outpath);
    r = gefBmpOutput(s.outpath, at(s.TmpBuffer));
  } else {
    char depth[kPathBytes];
    // A set zpicf suppresses the depth file. Otherwise its name swaps the extension, as in
    // ba0000.pic and ba0000.zpic.
    if (!s.zpicf) {
      snprintf(depth, sizeof depth, "%.*szpic", (int)(s.pext - s.outpath), s.outpath);
      printf(" pic:%s\nzpic:%s\n", s.outpath, depth);
    } else {
      printf(" pic:%s\n", s.outpath);
    }
    r = gefSiPicOutput(s.outpath, s.zpicf ? nullptr : depth, at(s.TmpBuffer));
  }
  fflush(stdout);
  if (r < 0) {
    gefCaptureEnd();
    return;
  }
  // An uncreatable file is told once per capture and still counts below, so the picture limit also
  // ends a capture that writes nothing.
  if (r == 1 && !s.told_create) {
    s.told_create = true;
    pc_log("capture: %s cannot be created (is there a capture folder?); nothing written", s.outpath);
  }
  if (++s.written >= CAPTURE_PICTURES_MAX) {
    pc_log("capture: %u pictures; the capture stops", CAPTURE_PICTURES_MAX);
    gefCaptureEnd();
    return;
  }
  advance_counter();
}

// Takes the opacity from the filter slot the actor's drawing uses, clamps it and scales it to 128:
// 0.5 gives 64. Each actor drawn overwrites the pair, so the last one decides for the whole
// picture.
void set_actor_alpha(const sActor &a) {
  f32 t;
  if (a.pre_draw == ACT_filterZovu) {
    t = a.filter[3];
  } else if (a.draw_flags & ACT_D_TRANSPARENT) {
    t = a.filter[0];
  } else {
    s.alpha = 0;
    return;
  }
  s.alpha = 1;
  s.transparency = t <= 0 ? 0 : t >= 1 ? 128 : (s32)(t * 128);
}

}  // namespace

extern "C" {

void gefCaptureStart(const char *folder, s32 mode) {
  // The low 15 bits of mode are the layer and bit 15 is zpicf: 0x8205 means layer 517, actor 5,
  // without a depth file.
  const u32 layer = (u32)mode & 0x7FFF, kind = kind_of(layer);
  const char *f = folder ? folder : "";
  // kRoot already ends in a slash, so a leading one in the folder is dropped.
  if (*f == '/') ++f;
  char path[kPathBytes];
  char name[16];
  if (layer)
    snprintf(name, sizeof name, "%c%c0000.pic", 'b' + (int)kind, 'a' + (int)(layer & 0xF));
  else
    snprintf(name, sizeof name, "px0000.bmp");
  const size_t flen = strlen(f);
  const bool slash = flen ? f[flen - 1] == '/' : true;
  // The depth name is one letter longer: it must fit as well.
  const int n = snprintf(path, sizeof path, "%s%s%s%s", kRoot, f, slash ? "" : "/", name);
  if (n < 0 || (u32)n + (layer ? 1u : 0u) >= kPathBytes) {
    pc_log("capture: the folder \"%.40s...\" makes an output path longer than %u bytes; no capture", f,
           kPathBytes - 1);
    return;
  }
  // Path and room are checked before s is touched, so a refused start leaves a running capture as
  // it was.
  const u32 buffer = GameResourceGetFreeAddr(), room = GameResourceGetFreeRoom();
  const u32 need = layer ? CAPTURE_TMP_BYTES : CAPTURE_BMP_BYTES;
  if (!buffer || room < need) {
    static bool told;
    if (!told) {
      told = true;
      pc_log("capture: the resource arena has %u bytes free, a picture needs %u; no capture", room, need);
    }
    return;
  }
  s.TmpBuffer = buffer;
  printf("CaptureBuffer:%08x\n", buffer);
  fflush(stdout);
  s.layer = (u16)layer;
  s.zpicf = (u16)(((u32)mode >> 15) & 1);
  s.alpha = 0;
  memcpy(s.outpath, path, (size_t)n + 1);
  s.pext = strrchr(s.outpath, '.') + 1;
  // Steps back over the dot and four digits, which relies on both name formats ending in 0000 and
  // an extension.
  s.pnum = s.pext - 5;
  s.written = 0;
  s.told_create = false;
  // A restart during a capture must keep the first answer, since the capture itself has switched
  // the debug text off by then.
  if (!s.running) s.font_debug = (zglFontGetFlags() & ZGL_FONT_DEBUG) != 0;
  s.running = true;
  gefCaptureMain(0);

  sGameLoopState &g = GameLoopState;
  // Each draw hook first gets the empty function; the switch then gives the layers its kind needs
  // a capture function or null, the value the hooks also have once a capture has ended.
  g.mapDraw = g.actorDraw = g.shadowDraw = g.unitDraw = gefCaptureNull;
  g.flags |= GAME_FLAG_MENU_OPEN;
  // Both font flags are cleared, and only kFontText comes back, for the whole picture and the text
  // layer. Debug text therefore stays off in every kind.
  u32 font = zglFontGetFlags() & ~kFontBoth;
  if (kind != 0) g.flags |= GAME_FLAG_LAYER_CAPTURE;
  switch (kind) {
    case 0:
      g.mapDraw = g.actorDraw = g.shadowDraw = g.unitDraw = nullptr;
      g.flags &= ~GAME_FLAG_MENU_OPEN;
      font |= kFontText;
      break;
    case 1: g.mapDraw = nullptr; break;
    case CAPTURE_KIND_ACTOR:
      g.actorDraw = gefCaptureActor;
      g.shadowDraw = gefCaptureShadow;
      g.unitDraw = gefCaptureUnit2;
      break;
    case CAPTURE_KIND_UNIT: g.unitDraw = gefCaptureUnit; break;
    case CAPTURE_KIND_EFFECTS: g.flags &= ~GAME_FLAG_MENU_OPEN; break;
    case CAPTURE_KIND_TEXT: font |= kFontText; break;
    default: break;
  }
  zglFontSetFlags(font);
}

void gefCaptureEnd(void) {
  // The debug text is the engine's own switch: it comes back as the
  // capture found it, never on at every scene jump.
  const bool debug = s.running && s.font_debug;
  // The debug state has to be read before this call, which clears s.running.
  gefCaptureMain(1);
  zglFontSetFlags(zglFontGetFlags() | ZGL_FONT_PRINT);
  if (debug) zglFontDebugMode(1);
  GameLoopState.flags &= ~(GAME_FLAG_MENU_OPEN | GAME_FLAG_LAYER_CAPTURE);
}

s32 gefCaptureMain(s32 type) {
  sGameLoopState &g = GameLoopState;
  void (*const earlier)(s32) = s.cascade;  // type 1 forgets it
  switch (type) {
    case 0:
      // Without this test a second install would store our own hook as the cascade, and it would
      // call itself without end.
      if (g.frameHook != frame_hook) {
        s.cascade = g.frameHook;
        g.frameHook = frame_hook;
      }
      break;
    case 1:
      g.mapDraw = g.actorDraw = g.shadowDraw = g.unitDraw = nullptr;
      // Only our own hook gives way: another tool's stays.
      if (g.frameHook == frame_hook) g.frameHook = s.cascade;
      s.cascade = nullptr;
      s.running = false;
      break;
    case 5:
      if (s.running) capture_frame();
      break;
    default: break;
  }
  if (void (*const next)(s32) = type == 1 ? earlier : s.cascade) next(type);
  return 0;
}

void gefCaptureNull(void) {}

void gefCaptureActor(void) {
  for (sActor &a : actor) {
    if (!shown(a)) continue;
    // Children of the chosen actor are drawn with it. The parent pointer is checked against the
    // table first, because actor_code is only meaningful for its entries.
    if (actor_code(a) != s.layer && !(in_table(a.parent) && actor_code(*a.parent) == s.layer)) continue;
    set_actor_alpha(a);
    draws.actor(&a);
  }
}

void gefCaptureShadow(void) {
  // Begin and End run as a pair even when no actor casts a shadow. Unlike gefCaptureActor, this
  // takes the chosen actor alone, without its children.
  ACT_DrawShadowBegin();
  for (sActor &a : actor)
    if (shown(a) && (a.flags & ACT_F_SHADOW) && actor_code(a) == s.layer) draws.shadow(&a);
  ACT_DrawShadowEnd();
}

void gefCaptureUnit2(void) {
  for (sActor &a : actor) {
    if (!shown(a) || actor_code(a) != s.layer) continue;
    for (sMapUnit &u : MapUnit)
      if (u.id >= 0 && u.parent == &a) draws.unit(&u);
    // Codes are unique per table slot, so the search can stop at the first match.
    return;
  }
}

void gefCaptureUnit(void) {
  for (sMapUnit &u : MapUnit)
    if (u.id >= 0 && unit_code(u) == s.layer) draws.unit(&u);
}

// Gives the displayed buffer as a block address, the unit read_row expects. A GS page is 32
// blocks, so page 70 becomes block 2240.
u32 getfbp(void) {
  const u64 e = DispEnv.extbuf;
  if (((e >> 25) & 3) == 1) return (u32)(e & 0x3FFF);
  return (u32)sRender.disp_page * 32;
}

s32 gefBmpOutput(const char *path, void *buffer) {
  const s32 fd = sceOpen(path, kWriteFlags);
  if (fd < 0) return 1;
  u8 head[kBmpHeaderBytes] = {'B', 'M'};
  dev_put_le32(head + 2, CAPTURE_BMP_BYTES - 2);
  dev_put_le32(head + 10, kBmpHeaderBytes);
  dev_put_le32(head + 14, 40);
  dev_put_le32(head + 18, W);
  dev_put_le32(head + 22, H);
  dev_put_le16(head + 26, 1);
  dev_put_le16(head + 28, 24);
  dev_put_le32(head + 34, kBmpPixelBytes);
  if (!write_all(fd, head, sizeof head, path)) return fail(fd, path);
  // Waits for the drawing to finish, so that the rows read back belong to a complete frame.
  sceGsSyncPath(0, 0);
  u8 *out = (u8 *)buffer;
  {
    ScratchKeep keep;
    const u32 block = getfbp();
    // A BMP with a positive height stores its bottom row first, so rows run from 447 down to 0.
    // Each is 1536 bytes, a multiple of 4, and needs no padding.
    for (u32 row = H; row-- > 0;) {
      read_row(block, PSMCT24, row, kColourRow);
      const u8 *in = at(kColourRow);
      for (u32 x = 0; x < W; ++x, in += 3, out += 3) {
        // The GS delivers red first, while BMP wants blue first.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    }
  }
  *out++ = 0x00;
  *out++ = 0x01;
  if (!write_all(fd, buffer, kBmpPixelBytes + 2, path)) return fail(fd, path);
  sceClose(fd);
  return 0;
}

s32 gefSiPicOutput(const char *path, const char *depthPath, void *buffer) {
  const s32 fd = sceOpen(path, kWriteFlags);
  if (fd < 0) return 1;
  const s32 dfd = depthPath ? sceOpen(depthPath, kWriteFlags) : -1;
  // Losing the depth file does not stop the picture: dfd stays negative and the depth steps below
  // are skipped.
  if (depthPath && dfd < 0) pc_log("capture: the depth file %s cannot be created; the picture goes on", depthPath);
  u8 head[CAPTURE_PIC_HEADER_BYTES] = {};
  dev_put_be32(head, 0x5380F634);
  put_be_float(head + 4, 2.62f);
  memcpy(head + 88, "PICT", 4);
  dev_put_be16(head + 92, W);
  dev_put_be16(head + 94, H);
  put_be_float(head + 96, 1.0f);
  dev_put_be16(head + 100, 3);
  const u8 channels[8] = {1, 8, 2, 0xE0, 0, 8, 2, 0x10};
  memcpy(head + 104, channels, sizeof channels);
  if (!write_all(fd, head, sizeof head, path)) return fail(fd, path, dfd, depthPath);

  sceGsSyncPath(0, 0);
  const bool see_colour = (GameLoopState.flags & GAME_FLAG_CAPTURE_ALPHA) != 0;
  const u32 zpsm = sRender.zpsm;
  if (zpsm != PSMZ32 && zpsm != PSMZ24 && zpsm != PSMZ16 && zpsm != PSMZ16S) {
    static bool told;
    if (!told) {
      told = true;
      pc_log("capture: depth format %x is no depth format; depth read as 0", zpsm);
    }
  }
  u8 *out = (u8 *)buffer;
  // Starting from an inverted range lets the first usable depth set both ends. If no pixel has
  // one, the line printed at the end reads ffffff-000000.
  u32 zmin = 0xFFFFFF, zmax = 0;
  bool ok = true;
  {
    ScratchKeep keep;
    const u32 block = getfbp(), zblock = (u32)sRender.z_page * 32;
    u8 alpha[W];
    for (u32 row = 0; row < H && ok; ++row) {
      read_row(block, PSMCT32, row, kColourRow);
      read_row(zblock, zpsm, row, kDepthRow);
      widen_depth(zpsm);
      const u8 *c = at(kColourRow);
      u32 *z = (u32 *)at(kDepthRow);
      for (u32 x = 0; x < W; ++x, c += 4) {
        const u32 d = z[x] & 0xFFFFFF, a = c[3];
        // A pixel counts as covered by its alpha, by a nonzero depth or, with the flag set, by any
        // colour. Uncovered pixels have alpha below 0x80, so doubling fits a byte: 0x40 becomes
        // 128.
        const bool covered = a >= 0x80 || (see_colour && (c[0] | c[1] | c[2])) || d != 0;
        alpha[x] = (u8)(covered ? (s.alpha ? 2 * s.transparency : 255) : 2 * a);
        // The depths 0 and 0xFFFFFF are left out, as either would stretch the reported range to
        // its limit.
        if (d != 0 && d != 0xFFFFFF) {
          if (d < zmin) zmin = d;
          if (d > zmax) zmax = d;
        }
      }
      // Colour compares 3 bytes at a stride of 4, so differences in the alpha byte do not break a
      // run. Alpha follows as a packet of its own for the same row.
      out += rle(at(kColourRow), W, 3, 4, out);
      out += rle(alpha, W, 1, 1, out);
      if (dfd >= 0) {
        // Overwrites the depth words in place, so it must come after the loop that reads them. The
        // value is inverted: 0xFFFFFF becomes 0.0 and 0 becomes 16777215.0.
        for (u32 x = 0; x < W; ++x) put_be_float((u8 *)&z[x], (f32)(0xFFFFFF - (z[x] & 0xFFFFFF)));
        ok = write_all(dfd, z, W * 4, depthPath);
      }
    }
  }
  // The picture is gathered in the buffer and written in one go, while depth goes out row by row.
  // A failed depth row skips this write, and both files are removed.
  if (!ok || !write_all(fd, buffer, (u32)(out - (u8 *)buffer), path)) return fail(fd, path, dfd, depthPath);
  sceClose(fd);
  if (dfd >= 0) sceClose(dfd);
  if (depthPath) {
    printf("zmm:%06x-%06x\n", zmin, zmax);
    fflush(stdout);
  }
  return 0;
}

}  // extern "C"

CaptureInfo capture_info_for_tests(void) {
  return {s.running, s.layer, s.zpicf, s.alpha, s.transparency, s.outpath};
}

// Null puts the game's own draw functions back.
void capture_draws_for_tests(const CaptureDraws *d) { draws = d ? *d : kRealDraws; }

u32 capture_rle_for_tests(const u8 *values, u32 count, u32 bytes, u32 stride, u8 *out) {
  return rle(values, count, bytes, stride, out);
}
