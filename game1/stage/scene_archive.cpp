// The scene archive: one file holding, in the order a scene's command lines
// read them, the files the lines would read; its header checked before use,
// its entries handed out one by one (unpacked when ARX-packed), the archive
// of a scene read ahead kept until that scene loads. The scene's name for
// the log lines of its load.
#include "game1/stage/scene_archive.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/memory.h"
#include "game1/engine/cd.h"
#include "game1/stage/resource_slots.h"
#include "platform/console/log.h"

namespace {

struct ArchiveState {
  u8 *in_use;   // the archive whose entries the load reads, null none
  u8 *preload;  // an archive read ahead, null none
  u8 next;      // the entry the next read takes
  u32 header[64];
  u32 size, preload_size;
  s32 preload_id;
  char scene[8];  // "cf0012", for the log
};
ArchiveState as;

u32 read_word(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}
u32 data_start(u32 entries) { return res_align(4 * (entries + 1), 64); }


// The archive header's fault, or null when it is sound.
const char *fault_of(const u8 *a, u32 size) {
  if (size < 8) return "shorter than a header";
  const u32 h = read_word(a);
  if (h % 4 || h / 4 < 1 || h / 4 > (u32)SCENE_ARCHIVE_ENTRIES) return "not 1-63 entries";
  const u32 n = h / 4, d = data_start(n);
  if (d > size) return "its header runs past its end";
  u32 last = 0;
  for (u32 k = 1; k <= n; ++k) {
    const u32 e = read_word(a + 4 * k);
    if (e < last) return "its entry ends descend";
    last = e;
  }
  if (last > size - d) return "its entries run past its end";
  return nullptr;
}

// Where an archive of `size` bytes goes: below the top of main memory and
// above every used slot; 0 when it cannot.
u32 place_of(s32 size) {
  if (size <= 0) return 0;
  const u32 whole = res_align((u32)size, ZGL_CD_SECTOR);
  u32 floor = 0;
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS; ++i)
    if (GameResource[i].type == -1) {
      floor = (u32)GameResource[i].address;
      break;
    }
  if (!floor || floor >= SCENE_ARCHIVE_TOP || whole > SCENE_ARCHIVE_TOP - floor) return 0;
  return SCENE_ARCHIVE_TOP - whole;
}

}  // namespace

const char *res_scene_name() { return as.scene; }

void res_scene_name_set(s32 id) {
  snprintf(as.scene, sizeof as.scene, "%s%04u", id >= SCENE_EVENT ? "ev" : "cf", ((u32)id & 0x0FFFFFFFu) % 10000);
}

const char *res_archive_fault(const u8 *archive, u32 size) { return fault_of(archive, size); }

u32 res_archive_place(s32 size) { return place_of(size); }

void res_archive_use(u8 *archive, u32 size) {
  as.in_use = archive;
  as.size = size;
}

void res_archive_close() {
  as.in_use = nullptr;
  as.preload = nullptr;
}

void res_archive_rewind() { as.next = 0; }

void res_archive_set_preload(u8 *archive, u32 size, s32 scene) {
  as.preload = archive;
  as.preload_size = size;
  as.preload_id = scene;
}

bool res_archive_has_preload() { return as.preload != nullptr; }

bool res_archive_preloaded(s32 scene) { return as.preload && as.preload_id == scene; }

void res_archive_use_preload() {
  as.in_use = as.preload;
  as.size = as.preload_size;
  if (const char *why = fault_of(as.in_use, as.size)) {
    pc_log("res: scene %s: its archive is refused (%s): the files come from the disc", as.scene, why);
    as.in_use = nullptr;
  }
}

bool res_archive_in_use() { return as.in_use != nullptr; }

void res_leave_archive() { as.in_use = nullptr; }

void res_pass_entries(int n) {
  while (n-- > 0 && as.in_use) res_next_arc(nullptr, 0);
}

void res_archive_span(u32 *start, u32 *end) {
  const u8 *a = as.in_use ? as.in_use : as.preload;
  const u32 size = as.in_use ? as.size : as.preload_size;
  *start = a ? (u32)(uintptr_t)a : 0;
  *end = a ? *start + res_align(size, ZGL_CD_SECTOR) : 0;
}

void res_drop_preload() {
  as.preload = nullptr;
  as.preload_id = -1;
}

s32 res_next_arc(void *dest, u32 room) {
  if (!as.in_use) return -1;
  if (as.next == 0) memcpy(as.header, as.in_use, 4 * (read_word(as.in_use) / 4 + 1));
  const u32 n = as.header[0] / 4, k = as.next;
  const u32 start = k == 0 ? 0 : as.header[k], end = as.header[k + 1];
  const u8 *src = as.in_use + data_start(n) + start;
  ++as.next;
  s32 len = (s32)(end - start);
  if (!dest) {
    len = 0;  // passed over: its line was refused
  } else if (len > 0) {
    if (len >= 4 && memcmp(src, "ARX", 4) == 0) {
      len = room ? zgl_arx_unpack(zgl_arx_memory(), dest, room, src, (u32)len) : -1;
      if (len < 0) pc_log("res: scene %s: archive entry %u is not unpacked into its room of %u", as.scene, k, room);
    } else if ((u32)len > room) {
      pc_log("res: scene %s: archive entry %u of %d bytes does not fit in the %u left", as.scene, k, len, room);
      len = -1;
    } else {
      memcpy(dest, src, (size_t)len);
    }
  }
  if (as.next >= n) as.in_use = nullptr;
  return len;
}
