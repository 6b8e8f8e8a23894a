/*
 * Encodes the displayed picture as a JPEG and either writes it under a numbered file name or
 * builds it in memory with a thumbnail and an information record in front. The name is one shared
 * buffer that snapnameno and snapnamext point into, so changing the digits or the extension
 * changes the next path used. File snapshots are encoded into memory past WorkEnd, then written,
 * and the number moves on afterwards. The in-memory image goes to the caller's buffer and leaves
 * the number alone.
 */
#include "game2/devtools/snapshot.h"

#include <cstdio>
#include <cstring>

#include "common/engine/clock.h"
#include "common/engine/dma.h"
#include "common/engine/memory.h"
#include "common/formats/jpeg.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "platform/console/fileio.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"

namespace {

// The development host's folder: "host0:" names lead under the working
// directory, so the file stays there.
constexpr char SNAP_NAME[] = "host0:/home/zorv/work/snap/game0000.jpg";
// Counted back from the end, less the terminator: the last 8 characters are the digits and
// extension, the last 3 the extension, so another folder needs no change here.
constexpr size_t DIGITS_AT = sizeof SNAP_NAME - 1 - 8, EXT_AT = sizeof SNAP_NAME - 1 - 3;
constexpr u32 THUMB_QUALITY = 50;
constexpr u32 SCRATCH = 0x70000000;

bool send(const u128 *q, u32 qwc) {
  u128 *at = (u128 *)(uintptr_t)SCRATCH;
  memcpy(at, q, 16 * (size_t)qwc);
  // The first wait comes before the transfer starts, the second keeps the next packet from
  // overwriting SCRATCH while this one is still being read. qwc counts units of 16 bytes.
  sceGsSyncPath(0, 0);
  zglDmaDirectNormal(2, at, qwc);
  sceGsSyncPath(0, 0);
  return true;
}

// The name's last digit up, carrying to the left; 9999 is followed by 0000.
void count_up() {
  // A 9 becomes 0 and the loop goes on to the left; any other digit ends it. 0199 turns to 0190,
  // 0100 and then 0200.
  for (int i = 3; i >= 0; --i) {
    if (snapnameno[i] != '9') {
      ++snapnameno[i];
      return;
    }
    snapnameno[i] = '0';
  }
}

// The picture encoded into `dst` (SNAPSHOT_JPEG_BYTES of room): its size.
u32 encode_screen(const char *name, u8 *dst, s32 quality) {
  printf("*** SnapShot:%s,%08x ***\n", name, (unsigned)(uintptr_t)dst);
  u32 q[3];
  if (!snapshot_quality(quality, q)) {
    pc_log("snapshot: quality %d names no row", (int)quality);
    return 0;
  }
  printf("%d,%d,%d\n", (int)q[0], (int)q[1], (int)q[2]);
  sJpegInfo info{};
  info.dst = dst;
  info.gs_base = (u16)(sRender.sRenderPrevDispfbBase * 32u);
  info.gs_width = 512 / 64;
  info.width = 512;
  info.height = 448;
  info.lum_quality = (u8)q[0];
  info.chr_quality = (u8)q[1];
  info.scale[0] = (u8)q[2];
  zglJpegEncode(&info);
  return info.result;
}

// The first multiple of 64 at or above WorkEnd. Nothing is allocated, so whatever lies there is
// overwritten.
u8 *encode_buffer() { return (u8 *)(uintptr_t)((WorkEnd + 63) & ~63u); }

bool write_file(const char *path, const void *data, u32 bytes) {
  const s32 fd = sceOpen(path, PC_IO_WRITE | PC_IO_CREAT | PC_IO_TRUNC);
  if (fd < 0) {
    pc_log("snapshot: %s cannot be written (%d)", path, (int)fd);
    return false;
  }
  const s32 n = sceWrite(fd, data, (s32)bytes);
  sceClose(fd);
  if (n != (s32)bytes) pc_log("snapshot: %s took %d of %u bytes", path, (int)n, bytes);
  return n == (s32)bytes;
}

}  // namespace

extern "C" {

char snapname[sizeof SNAP_NAME] = "host0:/home/zorv/work/snap/game0000.jpg";
char *snapnameno = snapname + DIGITS_AT;
char *snapnamext = snapname + EXT_AT;

s32 GameSnapShotNumber(s32 n) {
  if (n >= 0) snapnameno[0] = (char)('0' + n % 10);
  return snapnameno[0] - '0';
}

void GameSnapShotWriteJpeg(const char *path, s32 quality) {
  u8 *buffer = encode_buffer();
  const u32 n = encode_screen(path, buffer, quality);
  if (n) write_file(path, buffer, n);
}

void GameSnapShotExecute(s32 quality, s32 flags) {
  GameSnapShotWriteJpeg(snapname, quality);
  if (flags & 1) {
    u8 info[SNAPSHOT_INFO_BYTES];
    snapshot_info_record(info);
    memcpy(snapnamext, "bin", 3);
    write_file(snapname, info, sizeof info);
    // The extension is put back before the count, so the record shares its picture's number and
    // the next snapshot is a .jpg again.
    memcpy(snapnamext, "jpg", 3);
  }
  count_up();
}

s32 GameSnapShotSave(s32 quality, u8 *buffer) {
  if (!buffer) return 0;
  const u8 head[4] = {0xFF, 0xD8, 0xFF, 0xEE};
  memcpy(buffer, head, 4);
  snapshot_info_record(buffer + 6);
  const s32 thumb = GameSnapShotSaveThumbnail((s32)THUMB_QUALITY, buffer + SNAPSHOT_IMAGE_HEAD);
  // The length field holds 16 bits: a thumbnail that does not fit is none.
  if (thumb <= 0 || thumb > 0xFFFF - 164) {
    pc_log("snapshot: a thumbnail of %d bytes does not fit the image's head", (int)thumb);
    return 0;
  }
  // The length covers its own 2 bytes, the 160 of the record, the thumbnail and 2 more: the
  // segment ends two bytes into the picture, past the place of a JPEG's start marker.
  const u32 len = 164 + (u32)thumb;
  // High byte first, as JPEG wants it: a thumbnail of 5000 bytes gives 5164, stored as 0x14 and
  // 0x2C.
  buffer[4] = (u8)(len >> 8);
  buffer[5] = (u8)len;
  const u32 full = encode_screen(snapname, buffer + SNAPSHOT_IMAGE_HEAD + thumb, quality);
  return (s32)(SNAPSHOT_IMAGE_HEAD + (u32)thumb + full);
}

s32 GameSnapShotSaveFile(s32 number, const void *data, s32 length) {
  if (number >= 0) {
    s32 v = number % 10000;
    // Filled from the right with leading zeros; 12345 is cut to 2345. The number returned is read
    // back from the name, so it also holds for a negative argument.
    for (int i = 3; i >= 0; --i, v /= 10) snapnameno[i] = (char)('0' + v % 10);
  }
  s32 written = 0;
  for (int i = 0; i < 4; ++i) written = written * 10 + (snapnameno[i] - '0');
  if (data && length > 0) write_file(snapname, data, (u32)length);
  count_up();
  return written;
}

s32 GameSnapShotSaveThumbnail(s32 quality, u8 *out) {
  const SnapshotTarget t = {sRender.sRenderPrevDispfbBase, sRender.sRenderDepthBase, (u32)sRender.sRenderZpsm, send};
  return snapshot_thumbnail(t, quality, out);
}

}  // extern "C"

void snapshot_info_record(u8 out[SNAPSHOT_INFO_BYTES]) {
  // The bytes after the first 20 stay zero, so the record has no leftovers from the buffer.
  memset(out, 0, SNAPSHOT_INFO_BYTES);
  sZglDate now{};
  zglClockRead(&now);
  memcpy(out, &now, 8);
  sZglDate day{};
  zglClockUInt2DayTime(&day, zglClockDayTime2UInt(&now));
  memcpy(out + 8, &day, 8);
  memcpy(out + 16, &gameWork.mapResourceId, 4);
}

void snapshot_name_reset_for_tests(void) { memcpy(snapname, SNAP_NAME, sizeof SNAP_NAME); }
