// Resource stores: blocks handed to owners and reused once their owner is
// gone, and host files kept by name; compacted keeping only what is marked.
#include <cstdio>
#include <cstring>

#include "game1/stage/resource.h"
#include "game1/stage/resource_internal.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

namespace {

constexpr size_t FOLDER_BYTES = 256;

struct StoreState {
  char folder[FOLDER_BYTES] = "host0:/home/zorv/work/";
  const sRsrcPool *full = nullptr;  // the last store said to be full
  s32 print_first = -1, print_count = -1;
};
StoreState s;

bool reusable(const sRsrcBlock &b) { return (b.flags & RSRC_REUSABLE) != 0; }

// The log line comes once for a store until init, dispose or a release clears the mark. Only one
// store is remembered, so two refusing in turn each log again.
void *refuse(sRsrcPool *store, u32 size) {
  if (s.full != store)
    pc_log("rsrc: no room for a block of %u bytes (%u of %u items used)", size, store->used, store->slots);
  s.full = store;
  RSRC_info(store, 0);
  return nullptr;
}

// New space from the top, or null past the data area.
u8 *carve(sRsrcPool *store, u32 length) {
  // The sum is 64-bit, so a large length cannot wrap past the test. A request ending exactly at
  // the capacity still fits.
  const u64 used = (u64)(store->top - store->base);
  if (store->capacity < 0 || used + length > (u64)store->capacity) return nullptr;
  u8 *p = store->top;
  store->top += length;
  return p;
}

// The bytes and length stay for RSRC_alloc to hand on. Clearing the owner also hides a file from
// the name lookups, which need one.
void make_reusable(sRsrcBlock &b) {
  b.owner = nullptr;
  b.flags |= RSRC_REUSABLE;
}

// A plain file name: no folder, no device, not "." or "..".
bool plain_name(const char *name) {
  if (!name || !name[0] || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return !strpbrk(name, "/\\:");
}

}  // namespace

extern "C" {

void RSRC_init(sRsrcPool *store) {
  if (!store) return;
  store->top = store->base;
  store->used = 0;
  for (u32 i = 0; store->items && i < store->slots; ++i) store->items[i].flags = 0;
  if (s.full == store) s.full = nullptr;
}

// Stricter than carve: filling the last byte counts as no room. With capacity 1024 and 1000 bytes
// used, 23 passes and 24 does not.
s32 RSRC_check(sRsrcPool *store, s32 size) {
  if (!store || size < 0) return 1;
  return (s64)(store->top - store->base) + size >= store->capacity ? 1 : 0;
}

// With a positive size the first reusable block long enough wins, not the tightest; otherwise the
// shortest does, the later one on a tie.
sRsrcBlock *RSRC_getDirtyItem(sRsrcPool *store, s32 size) {
  if (!store || !store->items) return nullptr;
  sRsrcBlock *best = nullptr;
  for (u32 i = 0; i < store->used; ++i) {
    sRsrcBlock &b = store->items[i];
    if (!reusable(b)) continue;
    if (size > 0) {
      if (b.length >= size) return &b;
    } else if (!best || b.length <= best->length) {
      best = &b;
    }
  }
  return best;
}

void *RSRC_alloc(sRsrcPool *store, u32 size, const void *owner) {
  if (!store || !store->items) return nullptr;
  // 0x7FFFFFF0 is the largest multiple of 16 an s32 holds, so the rounding below still fits the
  // signed length.
  if (size > 0x7FFFFFF0u) return refuse(store, size);
  sRsrcBlock *b = RSRC_getDirtyItem(store, (s32)size);
  if (!b) {
    const u32 length = res_align(size, 16);
    // A full table gives up its shortest reusable record, which is then pointed at the new space.
    // `used` grows only after carving worked, so a refusal changes no item.
    sRsrcBlock *record = store->used < store->slots ? &store->items[store->used] : RSRC_getDirtyItem(store, 0);
    u8 *p = record ? carve(store, length) : nullptr;
    if (!p) return refuse(store, size);
    if (record == &store->items[store->used]) {
      ++store->used;
      *record = {};
    }
    record->data = p;
    record->length = (s32)length;
    b = record;
  }
  b->owner = owner;
  b->flags = 0;
  b->kind = RSRC_KIND_BLOCK;
  // A reused block is cleared over its whole length, which may exceed the request: 40 bytes can
  // get a block of 64, and the record keeps 64.
  memset(b->data, 0, (size_t)b->length);
  return b->data;
}

void RSRC_inactiveSource(sRsrcPool *store, const void *owner) {
  if (!store || !store->items) return;
  for (u32 i = 0; i < store->used; ++i) {
    sRsrcBlock &b = store->items[i];
    if (b.owner != owner || reusable(b)) continue;
    make_reusable(b);
    if (s.full == store) s.full = nullptr;
  }
}

sRsrcBlock *RSRC_getItem(sRsrcPool *store, const void *data) {
  for (u32 i = 0; store && store->items && i < store->used; ++i)
    if (store->items[i].data == data) return &store->items[i];
  return nullptr;
}

sRsrcBlock *RSRC_getItem2(sRsrcPool *store, const void *owner) {
  for (u32 i = 0; store && store->items && i < store->used; ++i)
    if (store->items[i].owner == owner) return &store->items[i];
  return nullptr;
}

sRsrcBlock *RSRC_getItemID(sRsrcPool *store, s32 id) {
  if (id < 0 || id > 255) return nullptr;
  for (u32 i = 0; store && store->items && i < store->used; ++i)
    if (store->items[i].id == id) return &store->items[i];
  return nullptr;
}

// Compares only the first strlen(name) characters, so "abc" finds "abcd.bin"; RSRC_loadFileSub
// wants the whole name equal.
void *RSRC_searchFile(sRsrcPool *store, const char *name) {
  if (!name) return nullptr;
  const size_t n = strlen(name);
  for (u32 i = 0; store && store->items && i < store->used; ++i) {
    const sRsrcBlock &b = store->items[i];
    if (b.kind == RSRC_KIND_FILE && b.data && b.owner && strncmp((const char *)b.owner, name, n) == 0) return b.data;
  }
  return nullptr;
}

void *RSRC_loadFileSub(sRsrcPool *store, const char *folder, const char *name) {
  if (!store || !store->items || !folder) return nullptr;
  if (!plain_name(name)) {
    pc_log("rsrc: %.64s is not a plain file name: not loaded", name ? name : "(null)");
    return nullptr;
  }
  // The folder takes no part in the match: a name already kept is returned even when asked for
  // from another folder.
  for (u32 i = 0; i < store->used; ++i) {
    const sRsrcBlock &b = store->items[i];
    if (b.kind == RSRC_KIND_FILE && b.owner && strcmp((const char *)b.owner, name) == 0) return b.data;
  }
  if (store->used >= store->slots) {
    pc_log("rsrc: no item left for %s", name);
    return nullptr;
  }
  char path[PC_IO_PATH_MAX];
  // Joined with nothing between, so `folder` must end in its own separator.
  if (snprintf(path, sizeof path, "%s%s", folder, name) >= (int)sizeof path) return nullptr;
  const s32 fd = sceOpen(path, 1);
  if (fd < 0) return nullptr;
  const s32 size = sceLseek(fd, 0, 2);
  // Room for the name and at least one zero, in steps of 16: 15 characters take 16 bytes, 16 take
  // 32.
  const u32 name_bytes = (u32)(strlen(name) + 16) / 16 * 16;
  if (size < 0 || (u64)res_align((u32)size, 16) + name_bytes > 0x7FFFFFFFu ||
      RSRC_check(store, (s32)(res_align((u32)size, 16) + name_bytes))) {
    sceClose(fd);
    return nullptr;
  }
  sceLseek(fd, 0, 0);
  // Read straight to the top, which moves only once the whole file is in, so a short read adds no
  // item.
  u8 *data = store->top;
  const s32 got = sceRead(fd, data, size);
  sceClose(fd);
  if (got != size) return nullptr;
  // The name follows the data in the same block, and one length covers both: a 100-byte file named
  // "a.bin" takes 112 + 16 = 128 bytes.
  char *stored = (char *)data + res_align((u32)size, 16);
  memset(stored, 0, name_bytes);
  memcpy(stored, name, strlen(name));
  store->top = (u8 *)stored + name_bytes;
  sRsrcBlock &b = store->items[store->used++];
  b = {(s32)(res_align((u32)size, 16) + name_bytes), RSRC_KIND_FILE, 0, 0, data, stored};
  return data;
}

void *RSRC_loadFile2(sRsrcPool *store, const char *folder, const char *name) {
  return RSRC_loadFileSub(store, folder, name);
}

void *RSRC_loadFile(sRsrcPool *store, const char *name) { return RSRC_loadFileSub(store, s.folder, name); }

// The listing is never shown in this program; it only closes its range.
void RSRC_info(sRsrcPool *, s32) { s.print_first = s.print_count = -1; }

sRsrcPool *RSRC_create(void *block, s32 length, s32 slots) {
  if (!block || slots < 0 || slots > 0xFFFF || length < 32 + 16 * slots) return nullptr;
  memset(block, 0, (size_t)length);
  u8 *b = (u8 *)block;
  // With 1024 bytes and 10 slots the data area is bytes 0-831, the items start at 832 and the head
  // at 992.
  sRsrcPool *store = (sRsrcPool *)(b + length - 32);
  store->base = store->top = b;
  store->capacity = length - 16 * slots - 32;
  store->items = (sRsrcBlock *)(b + length - 32 - 16 * slots);
  store->used = 0;
  store->slots = (u16)slots;
  return store;
}

// The first pass slides kept data down and marks dropped items with null data; the second closes
// the gaps in the table. Pointers that callers hold to moved blocks go stale, and so do pointers
// to their records.
void RSRC_dispose(sRsrcPool *store) {
  if (!store || !store->items) return;
  if (store->used == 0) {
    store->top = store->base;
    return;
  }
  u8 *d = store->base;
  for (u32 i = 0; i < store->used; ++i) {
    sRsrcBlock &b = store->items[i];
    if (!(b.flags & RSRC_KEEP) || !b.data) {
      b.data = nullptr;
      continue;
    }
    u8 *from = (u8 *)b.data;
    if (from != d) {
      memmove(d, from, (size_t)b.length);
      // A file's name lies inside its moved block, so the pointer shifts by the same distance. A
      // plain block's owner is the caller's value and stays.
      if (b.kind == RSRC_KIND_FILE && b.owner) b.owner = (const char *)b.owner - (from - d);
      b.data = d;
    }
    d += b.length;
  }
  store->top = d;
  u32 kept = 0;
  for (u32 i = 0; i < store->used; ++i) {
    sRsrcBlock &b = store->items[i];
    if (!b.data) continue;
    if (kept != i) {
      store->items[kept] = b;
      b = {};
    }
    ++kept;
  }
  for (u32 i = kept; i < store->used; ++i) store->items[i] = {};
  store->used = (u16)kept;
  // This clears RSRC_KEEP too, so an item must be marked again to survive the next dispose.
  for (u32 i = 0; i < store->slots; ++i) store->items[i].flags = 0;
  if (s.full == store) s.full = nullptr;
}

const char *RSRC_getDefaultPath(void) { return s.folder; }

const char *RSRC_setDefaultPath(const char *folder) {
  if (!folder || strlen(folder) >= sizeof s.folder) {
    pc_log("rsrc: a default folder of 256 characters or more is refused");
    return s.folder;
  }
  snprintf(s.folder, sizeof s.folder, "%s", folder);
  return s.folder;
}

s32 RSRC_setPrintParam(s32 first, s32 count) {
  // The range is for the listing, which this program never shows.
  s.print_first = first < 0 ? 0 : first;
  s.print_count = count;
  return count;
}

}  // extern "C"

// The contents stay as they are until RSRC_alloc hands the block out again and zeroes it.
void rsrc_release(sRsrcPool *store, const void *data) {
  if (!store || !store->items || !data) return;
  for (u32 i = 0; i < store->used; ++i) {
    sRsrcBlock &b = store->items[i];
    if (b.data != data || reusable(b)) continue;
    make_reusable(b);
    if (s.full == store) s.full = nullptr;
  }
}
