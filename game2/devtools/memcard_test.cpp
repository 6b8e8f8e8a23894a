#include "game2/devtools/memcard_test.h"

#include <cstdio>
#include <cstring>

#include "game2/engine/cd_read.h"
#include "platform/console/log.h"

namespace {

constexpr u32 VERTEX_TAIL = 16;  // normal, texture coordinates, colour
constexpr f32 ZOOM_FLOOR = -20.0f;

u32 word_at(const u8 *p, u32 at) {
  u32 v;
  memcpy(&v, p + at, 4);
  return v;
}
s16 half_at(const u8 *p, u32 at) {
  s16 v;
  memcpy(&v, p + at, 2);
  return v;
}
u32 round64(u32 v) { return (v + 63) & ~63u; }

}  // namespace

extern "C" {

s32 DebugCallbackLog(s32 type) {
  printf("callback:%d\n", (int)type);
  return -1;
}

void *McOldDataCheckCallback(s32 type, const u8 *r) {
  switch (type) {
    case 0:
    case 1:
      if (r)
        printf(type ? "ph1re:%d,%2d,%2d,%2d,%2d,%2d,%2d\n" : "ph1  :%d,%2d,%2d,%2d,%2d,%2d,%2d\n", r[0], r[1], r[2], r[3],
               r[4], r[5], r[6]);
      break;
    case 2:
      if (r) printf("freak:%d\n", r[0]);
      break;
    case -3: printf("error\n"); break;
    case -2: printf("end\n"); break;
    default: break;
  }
  return nullptr;
}

const char *mt_GetPortName(s32 port) {
  static const char *const names[3] = {"\xa5\xdd\xa1\xbc\xa5\xc8\xa3\xb1", "\xa5\xdd\xa1\xbc\xa5\xc8\xa3\xb2",
                                       "\xa3\xc8\xa3\xc4\xa3\xc4"};
  return port >= 0 && port < 3 ? names[port] : names[2];
}

void McIconBoundsReport(const u8 *icon, f32 *zoom) { mc_icon_bounds(icon, MC_CARD_DATA_BYTES, zoom); }

s32 McFileSectionsReport(const char *name, u8 *buffer) {
  printf("%s\n", name ? name : "");
  if (!name || !buffer) return -1;
  char path[64];
  snprintf(path, sizeof path, "%s", name);
  const s32 size = zglCdGetFileSize(path);
  if (size < 16 || (u32)size > MC_CARD_DATA_BYTES) {
    pc_log("memcard test: %s is not on the disc or not %u bytes at most", name, MC_CARD_DATA_BYTES);
    return -1;
  }
  if (zglCdReadFile(path, buffer, 0, nullptr) < 0) return -1;
  const u32 first = round64(word_at(buffer, 0));
  static const char *const heads[3] = {" sys\n", " copy\n", " delete\n"};
  f32 zoom = 1.0f, first_zoom = 1.0f;
  for (u32 i = 0; i < 3; ++i) {
    printf("%s", heads[i]);
    const u32 at = first + round64(word_at(buffer, 4 + 4 * i));
    if (at >= (u32)size) {
      pc_log("memcard test: %s's model %u lies past its end", name, i);
      continue;
    }
    mc_icon_bounds(buffer + at, (u32)size - at, &zoom);
    if (i == 0) first_zoom = zoom;
  }
  printf(" zoom:%f\n", first_zoom);
  return size;
}

}  // extern "C"

bool mc_icon_bounds(const u8 *icon, u32 bytes, f32 *zoom) {
  if (zoom) *zoom = 1.0f;
  if (!icon || bytes < MC_ICON_HEAD) return false;
  const u32 shapes = word_at(icon, 4), vertices = word_at(icon, 16);
  printf("  %08x:%d,%d\n", (unsigned)(uintptr_t)icon, (int)shapes, (int)vertices);
  // Each vertex: the shapes' coordinates, then 16 bytes.
  const u64 stride = 8ull * shapes + VERTEX_TAIL;
  if (shapes > 0xFFFF || MC_ICON_HEAD + stride * vertices > bytes) {
    pc_log("memcard test: an icon of %u shapes and %u vertices runs past its %u bytes", shapes, vertices, bytes);
    return false;
  }
  // With no vertices the bounds print as 100 and -100.
  f32 lo[3] = {100, 100, 100}, hi[3] = {-100, -100, -100};
  const bool any = shapes && vertices;
  if (any)
    for (u32 k = 0; k < 3; ++k) lo[k] = hi[k] = (f32)half_at(icon, MC_ICON_HEAD + 2 * k) / 1024.0f;
  for (u32 v = 0; v < vertices; ++v)
    for (u32 s = 0; s < shapes; ++s)
      for (u32 k = 0; k < 3; ++k) {
        const f32 c = (f32)half_at(icon, MC_ICON_HEAD + (u32)stride * v + 8 * s + 2 * k) / 1024.0f;
        if (c < lo[k]) lo[k] = c;
        if (c > hi[k]) hi[k] = c;
      }
  printf("  (%f,%f)-(%f,%f)-(%f,%f)\n", lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
  f32 z = 1.0f;
  if (any) {
    f32 ymin = lo[1];
    if (hi[1] > 0) ymin -= hi[1];
    if (ymin < ZOOM_FLOOR) z = ZOOM_FLOOR / ymin;
  }
  if (zoom) *zoom = z;
  return true;
}
