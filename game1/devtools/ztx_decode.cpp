/*
 * Works through the command-line names one by one. ZtxDecode draws the names and hands each to
 * ztxdec_sub, which loads the list and the texture into fixed work areas, sends the images to GS
 * memory through upload, then parses the list line by line and lets write_entry read each picture
 * back into a BMP. Pictures are cut from GS memory, not from the file, so the uploads must have
 * ended before the first read-back. The work areas are shared by all names, so one name must be
 * finished before the next starts.
 */
#include "game1/devtools/ztx_decode.h"

#include <cstdio>
#include <cstring>

#include "game1/devtools/bytes_out.h"
#include "common/engine/exit_chord.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/field/main_param.h"
#include "platform/console/fileio.h"
#include "platform/console/gif_tag.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr char kMagic[] = "#TEXUTL1";
// The 14-byte BMP file header plus the 40-byte info header; the palette starts right after it.
constexpr u32 kHeaderBytes = 54;
constexpr u32 kGsBlocks = 0x4000;
constexpr u32 kGsPixels = 2048;  // the GS's widest and tallest rectangle
// The loop count of a GIF tag has 15 bits, so one transfer holds at most this many quadwords.
constexpr u32 kLoadQwcMax = 0x7FFF;
constexpr u32 PSMCT32 = 0x00, PSMT8 = 0x13;
constexpr int kWriteFlags = PC_IO_WRITE | PC_IO_CREAT | PC_IO_TRUNC;

// "ＺＴＸデコード", "起動時オプションでファイル名を指定してください", "終了しました"
const char kTitle[] = "\x0B\xa3\xda\xa3\xd4\xa3\xd8\xa5\xc7\xa5\xb3\xa1\xbc\xa5\xc9";
const char kNoNames[] =
    "\x0B\xb5\xaf\xc6\xb0\xbb\xfe\xa5\xaa\xa5\xd7\xa5\xb7\xa5\xe7\xa5\xf3\xa4\xc7\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb"
    "\xcc\xbe\xa4\xf2\xbb\xd8\xc4\xea\xa4\xb7\xa4\xc6\xa4\xaf\xa4\xc0\xa4\xb5\xa4\xa4";
const char kFinished[] = "\xbd\xaa\xce\xbb\xa4\xb7\xa4\xde\xa4\xb7\xa4\xbf";

u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
u32 word(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}
// A host file into `dest` (at most `room` bytes): the bytes read, told as
// the tool tells them.
s32 read_host(const char *path, u32 dest, u32 room) {
  const s32 fd = sceOpen(path, 1);
  s32 n = 0;
  if (fd >= 0) {
    n = sceRead(fd, at(dest), (s32)room);
    sceClose(fd);
    if (n < 0) n = 0;
  }
  printf("%d[%s]%d\n", fd, path, n);
  fflush(stdout);
  return n;
}

// Where an image's pixels begin: past the VIF DIRECT code and the GIF
// IMAGE tag when its data are a ready packet.
u32 pixels_of(u32 data, u32 *qwc) {
  const u8 *q = at(data);
  // Both are recognised only when three zero words stand before the DIRECT code and at least two
  // quadwords are there to look at; qwc then drops by the same 32 bytes that the start moves.
  if (*qwc >= 2 && !word(q) && !word(q + 4) && !word(q + 8) && vif_code_cmd(word(q + 12)) == VIF_CMD_DIRECT) {
    u64 tag;
    memcpy(&tag, q + 16, 8);
    if (gif_tag_flg(tag) == GIF_FLG_IMAGE) {
      *qwc -= 2;
      return data + 32;
    }
  }
  return data;
}

// The texture's images into GS memory, each in bands the GIF can take; the
// buffer width of the last one, or 0 when there is none.
u32 upload(u32 bytes) {
  const u8 *t = at(ZTXDEC_TEXTURE);
  const u32 count = word(t + 8), table = word(t + 12);
  // An entry takes 20 bytes. Dividing the room left avoids a product of count and 20 that could
  // wrap.
  if (count && (table > bytes || count > (bytes - table) / 20)) {
    pc_log("ztxdec: the image table (%u images at %u) lies outside the %u bytes read", count, table, bytes);
    return 0;
  }
  u32 last_bw = 0;
  GsLoadImage *lp = (GsLoadImage *)at(ZTXDEC_READBACK);
  for (u32 i = 0; i < count; ++i) {
    const u8 *e = t + table + 20 * i;
    const u32 w0 = word(e), width = w0 & 0xFFFF, height = word(e + 4) & 0xFFFF, address = word(e + 8);
    // A zero upper half means no stored buffer width: it is then the width in units of 64 pixels,
    // rounded up, so 100 pixels give 2.
    const u32 bw = w0 >= 0x10000 ? w0 >> 16 : (width + 63) / 64;
    // Addresses count words and a block is 64 words: address 0 lands at 0xE0000 / 64 = 0x3800, the
    // block read_back starts from.
    const u32 block = (address + 0xE0000) / 64, offset = word(e + 16);
    printf("tbw:%d:%08x\n", (int)bw, address);
    u32 qwc = word(e + 12);
    const bool inside = offset % 16 == 0 && offset <= bytes && qwc <= (bytes - offset) / 16;
    const u32 pixels = inside ? pixels_of(ZTXDEC_TEXTURE + offset, &qwc) : 0;
    if (!inside || !width || !height || width > kGsPixels || height > kGsPixels || !bw || bw > 32 ||
        block >= kGsBlocks || (u64)width * height > (u64)qwc * 4) {
      pc_log("ztxdec: image %u (%u x %u at GS block 0x%x, data at %u) does not fit the file or GS memory; skipped",
             i, width, height, block, offset);
      continue;
    }
    last_bw = bw;
    // Four 32-bit pixels fill a quadword, so a band holds at most 131068 pixels: 255 rows at width
    // 512, 63 rows at width 2048.
    const u32 band = kLoadQwcMax * 4 / width ? kLoadQwcMax * 4 / width : 1;
    for (u32 y = 0; y < height; y += band) {
      const u32 rows = height - y < band ? height - y : band;
      if (sceGsSetDefLoadImage(lp, block, bw, PSMCT32, 0, y, width, rows) != 6) break;
      sceGsExecLoadImage(lp, at(pixels + y * width * 4));
    }
  }
  fflush(stdout);
  return last_bw;
}

void read_back(u32 psm, u32 bw, u32 x, u32 y, u32 w, u32 h, u8 *dest) {
  GsStoreImage sp;
  sceGsSetDefStoreImage(&sp, ZTXDEC_TEXTURE_BLOCK, (int)bw, (int)psm, (int)x, (int)y, (int)w, (int)h);
  sceGsExecStoreImage(&sp, dest);
}

// The colours of a read-back, in read order, as blue, green, red, 0.
u8 *palette_out(u8 *out, const u8 *rgba, u32 n) {
  for (u32 k = 0; k < n; ++k, rgba += 4, out += 4) {
    out[0] = rgba[2];
    out[1] = rgba[1];
    out[2] = rgba[0];
    out[3] = 0;
  }
  return out;
}

// One entry's picture into its BMP file; false when the entry cannot be
// read back (told).
bool write_entry(const char *path, s32 bpp, u32 x, u32 y, u32 w, u32 h, u32 px, u32 py, u32 bw) {
  const u32 colours = bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
  const u32 pixel_bytes = bpp == 8 ? w * h : 0;
  // For 8 bits at 256 x 256 this is 54 + 1024 + 65536 = 66614 bytes.
  const u32 size = kHeaderBytes + colours * 4 + pixel_bytes;
  const bool palette_in = !colours || (px + (colours == 256 ? 16 : 8) <= kGsPixels && py + 16 <= kGsPixels);
  if (size > ZTXDEC_OUTPUT_BYTES || (bpp == 8 && (!w || !h || x + w > kGsPixels || y + h > kGsPixels)) ||
      !palette_in) {
    pc_log("ztxdec: %s (%u x %u at %u, %u) lies outside GS memory; not written", path, w, h, x, y);
    return false;
  }
  u8 *out = at(ZTXDEC_OUTPUT), *p = out + kHeaderBytes;
  u8 *rb = at(ZTXDEC_READBACK);
  if (bpp == 4) {
    read_back(PSMCT32, bw, px, py, 8, 2, rb);
    p = palette_out(p, rb, 16);
  } else if (bpp == 8) {
    // The 16 x 16 palette is stored in tiles of 8 x 2: at r = 0 the left tile gives colours 0-15
    // and the right one 16-31, so reading whole rows would mix the order.
    for (u32 r = 0; r < 16; r += 2) {
      read_back(PSMCT32, bw, px, py + r, 8, 2, rb);
      p = palette_out(p, rb, 16);
      read_back(PSMCT32, bw, px + 8, py + r, 8, 2, rb);
      p = palette_out(p, rb, 16);
    }
    // BMP rows run from the bottom up, so the last row is read first. The images went in as 32-bit
    // pixels; the same memory seen as 8-bit pixels has twice the buffer width in units of 64.
    for (u32 row = y + h; row-- > y; p += w) read_back(PSMT8, 2 * bw, x, row, w, 1, p);
  }
  // Fields not set below stay zero, among them the compression. The palette and pixels already
  // stand behind the header, so only these 54 bytes are cleared.
  memset(out, 0, kHeaderBytes);
  out[0] = 'B';
  out[1] = 'M';
  dev_put_le32(out + 2, size);
  dev_put_le16(out + 10, kHeaderBytes + colours * 4);
  dev_put_le32(out + 14, 40);
  dev_put_le32(out + 18, w);
  dev_put_le32(out + 22, h);
  dev_put_le16(out + 26, 1);
  out[28] = (u8)bpp;
  const s32 fd = sceOpen(path, kWriteFlags);
  if (fd < 0) {
    pc_log("ztxdec: %s cannot be created", path);
    return true;
  }
  const s32 put = sceWrite(fd, out, (s32)size);
  sceClose(fd);
  if (put != (s32)size) {
    pc_log("ztxdec: writing %s failed (%d of %u bytes)", path, put, size);
    // A short write leaves no partial file behind; the result is still true, since the read-back
    // itself worked.
    sceRemove(path);
  }
  return true;
}

bool line_end(char c) { return c == '\0' || c == '\n' || c == '\r'; }

}  // namespace

extern "C" {

const char *ztxdec_nextline(const char *text) {
  const char *nl = strchr(text, '\n');
  if (!nl || !nl[1]) return nullptr;
  return nl + 1;
}

const char *ztxdec_getdec(const char *text, s32 *value) {
  while (*text == ' ' || *text == '\t') ++text;
  // No digits leave 0, and a minus sign is not a digit. "12x, 7" gives 12 and the position of "
  // 7".
  s32 v = 0;
  while (*text >= '0' && *text <= '9') v = v * 10 + (*text++ - '0');
  if (value) *value = v;
  // The comma must stand on this line: a short line is no entry.
  while (!line_end(*text) && *text != ',') ++text;
  return *text == ',' ? text + 1 : nullptr;
}

s32 ztxdec_sub(const char *name) {
  char path[PC_IO_PATH_MAX];
  if ((size_t)snprintf(path, sizeof path, "host0:%s.lst", name) >= sizeof path) return -1;
  memset(at(ZTXDEC_LIST), 0, ZTXDEC_LIST_BYTES);
  read_host(path, ZTXDEC_LIST, ZTXDEC_LIST_BYTES - 1);  // the zero after it ends the text
  const char *list = (const char *)at(ZTXDEC_LIST);
  const char *line = nullptr;
  if (strncmp(list, kMagic, sizeof kMagic - 1) == 0) {
    line = ztxdec_nextline(list);
    // The second step skips one more line, so the entries begin on the third.
    if (line) line = ztxdec_nextline(line);
  }
  if (!line) return -1;

  if ((size_t)snprintf(path, sizeof path, "host0:%s.ztx", name) >= sizeof path) return -1;
  // A missing file then shows an image count of 0, so upload sends nothing instead of using the
  // last name's data.
  memset(at(ZTXDEC_TEXTURE), 0, 256);
  const s32 bytes = read_host(path, ZTXDEC_TEXTURE, ZTXDEC_TEXTURE_BYTES);
  dev_frame_end();
  // Earlier drawing must be over before the uploads start; the same wait after them guards the
  // first read-back.
  sceGsSyncPath(0, 0);
  const u32 bw = upload((u32)bytes);
  sceGsSyncPath(0, 0);

  for (; line; line = ztxdec_nextline(line)) {
    if (*line != '"') return -1;
    const char *close = line + 1;
    while (!line_end(*close) && *close != '"') ++close;
    if (*close != '"') return -1;
    // The last component only: the tool writes nowhere but the host root.
    const char *leaf = line + 1;
    for (const char *c = line + 1; c < close; ++c)
      if (*c == '\\' || *c == '/') leaf = c + 1;
    const int leaf_len = (int)(close - leaf);
    const char *p = close + 1;
    while (!line_end(*p) && *p != ',') ++p;
    if (*p != ',') return -1;
    ++p;
    s32 f[10];
    // Ten numbers, each followed by a comma, the last one too. Used are 1 (bits per pixel), 3-6
    // (x, y, width, height) and 8-9 (palette position).
    for (s32 &v : f) {
      p = ztxdec_getdec(p, &v);
      if (!p) return -1;
    }
    char out[PC_IO_PATH_MAX];
    snprintf(out, sizeof out, "host0:%.*s", leaf_len, leaf);
    printf("[%s],%d,(%d,%d)-(%d,%d),(%d,%d)\n", out, f[1], f[3], f[4], f[5], f[6], f[8], f[9]);
    fflush(stdout);
    // Such an entry is passed over, while a malformed line ends the whole name with -1.
    if (!leaf_len || (leaf_len == 2 && leaf[0] == '.' && leaf[1] == '.') || (leaf_len == 1 && leaf[0] == '.')) {
      pc_log("ztxdec: an entry without a file name; skipped");
      continue;
    }
    write_entry(out, f[1], (u32)f[3], (u32)f[4], (u32)f[5], (u32)f[6], (u32)f[8], (u32)f[9], bw ? bw : 1);
  }
  return 0;
}

s32 ztxdec_sleep(void) {
  if (dev_exit_chord()) return 1;
  zglFontDebugPrintf(0, 0, "%s", kTitle);
  dev_frame_end();
  return 0;
}

void ztxdec_error(s32 y, const char *text) {
  for (;;) {
    if (PadData[0].word1.pressed & ZGL_PAD_CIRCLE) return;
    zglFontDebugPrintf(0, y, "%s", text);
    if (ztxdec_sleep()) return;
  }
}

void ZtxDecode(void) {
  const int names = main_param_argc - 1;
  if (names < 1 || !main_param_argv) {
    ztxdec_error(16, kNoNames);
    return;
  }
  for (int i = 1; i <= names; ++i) {
    if (ztxdec_sleep()) return;
    // The names so far, 8 lines apart: the third stands at y = 32. ztxdec_sub ends this frame once
    // the list is accepted.
    for (int k = 1; k <= i; ++k) zglFontDebugPrintf(0, 16 + 8 * (k - 1), "%s", main_param_argv[k]);
    // A bad name stops the rest of the batch, yet the closing text still shows.
    if (ztxdec_sub(main_param_argv[i]) < 0) break;
  }
  ztxdec_error(16, kFinished);
}

}  // extern "C"
