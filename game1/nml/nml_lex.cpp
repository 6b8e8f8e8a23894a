// The validity tests of models and ZTX textures. Disc data are followed by
// offsets, so every offset and length the renderer uses is checked to lie in
// console memory before a model is let through.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/nml/lex.h"
#include "game1/nml/nml_internal.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u64 MAIN_START = 0x200000, MAIN_END = 0x2000000;
constexpr char MARKER[] = "DaradUrudezAdir";
constexpr u64 MARKER_SCAN_MAX = MAIN_END - MAIN_START;

// Addresses whose refusal has been logged: a model is checked at every
// entry, so each bad one is reported once (a screen of bad models a frame
// would otherwise flood the log). Open addressing by the address, 0 free.
constexpr u32 TOLD_SLOTS = 1024, TOLD_MAX = TOLD_SLOTS * 3 / 4;
struct LexState {
  u64 told[TOLD_SLOTS];  // address + 1
  u32 count;
  bool full_told;
};
LexState s;

// Whether `a` is told now: false when it was already, or the table is full.
bool first_refusal(u64 a) {
  const u64 key = a + 1;
  u32 i = (u32)((key * 0x9E3779B97F4A7C15ull) >> 54);  // 10 bits
  for (; s.told[i]; i = (i + 1) % TOLD_SLOTS)
    if (s.told[i] == key) return false;
  if (s.count == TOLD_MAX) {
    if (!s.full_told) pc_log("nml: more than %u models and textures refused: the others are not told", TOLD_MAX);
    s.full_told = true;
    return false;
  }
  s.told[i] = key;
  ++s.count;
  return true;
}

u64 addr_of(const void *p) { return (u64)(uintptr_t)p; }

bool in_main(u64 a, u64 n) { return a >= MAIN_START && a <= MAIN_END && n <= MAIN_END - a; }

void refuse(const char *what, u64 a, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void refuse(const char *what, u64 a, const char *fmt, ...) {
  if (!first_refusal(a)) return;
  char why[160];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(why, sizeof why, fmt, ap);
  va_end(ap);
  pc_log("nml: %s at 0x%08x is refused: %s", what, (u32)a, why);
}

// Bytes readable from `a` within its region, at most `max`.
u64 readable_extent(u64 a, u64 max) {
  if (in_main(a, 0)) return MAIN_END - a < max ? MAIN_END - a : max;
  const void *p = (const void *)(uintptr_t)a;
  if (!pc_program_holds(p, 1)) return 0;
  u64 lo = 1, hi = max;  // holds(lo) is true; find the largest such
  while (lo < hi) {
    u64 mid = lo + (hi - lo + 1) / 2;
    if (pc_program_holds(p, (u32)mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// A structure of `bytes` at `base + off`, readable and (when asked) aligned;
// its address through `out`. It lies where its base lies: an offset in data
// loaded to main memory never reaches into the program's own memory.
bool field(u64 base, s64 off, u64 bytes, u64 *out, u64 align = 1) {
  const s64 a = (s64)base + off;
  if (a < 0 || (u64)a > 0xFFFFFFFFu || ((u64)a & (align - 1))) return false;
  if (in_main(base, 0) ? !in_main((u64)a, bytes) : !nml_readable((const void *)(uintptr_t)a, bytes)) return false;
  *out = (u64)a;
  return true;
}

// Whether the marker text occurs in the NUL-terminated string at `a`.
bool marker_in(u64 a) {
  const u64 n = readable_extent(a, MARKER_SCAN_MAX);
  if (!n) return false;
  const char *str = (const char *)(uintptr_t)a;
  const void *nul = memchr(str, 0, n);
  const size_t len = nul ? (size_t)((const char *)nul - str) : (size_t)n;
  return memmem(str, len, MARKER, sizeof MARKER - 1) != nullptr;
}

// One part record: its vertex data and, for a shape part, its shape data.
bool part_ok(u64 m, const LexModel *model, s32 i, u64 *vertex_end) {
  const char *what = "model";
  const s32 off = ((const s32 *)(uintptr_t)(m + LEX_PART_TABLE))[i];
  u64 pa;
  if (!field(m, off, sizeof(LexPart), &pa, 16)) {
    refuse(what, m, "part %d record at +0x%x lies outside console memory or off a quadword", i, (u32)off);
    return false;
  }
  const LexPart *p = (const LexPart *)(uintptr_t)pa;
  u64 va;
  if (p->vertex_bytes < 0 || (p->vertex_bytes & 15) ||
      (p->vertex_bytes && !field(pa, p->vertex_offset, (u64)p->vertex_bytes, &va, 16))) {
    refuse(what, m, "part %d vertex data (%d bytes at +0x%x) lie outside console memory or off a quadword", i,
           p->vertex_bytes, (u32)p->vertex_offset);
    return false;
  }
  *vertex_end = (u64)((s64)pa + p->vertex_offset + p->vertex_bytes);
  if ((p->flags & LEX_PART_SHAPE) && p->shape_count) {
    u64 table, list, block;
    bool ok = p->shape_index >= 0 && field(m, model->shape_table_offset + 4 * (s64)p->shape_index, 4, &table, 4) &&
              field(pa, p->shape_list_offset, 2 * (u64)p->shape_count, &list, 2);
    u32 top = 0;
    if (ok) {
      const u16 *idx = (const u16 *)(uintptr_t)list;
      for (u32 k = 0; k < p->shape_count; ++k)
        if (idx[k] > top) top = idx[k];
      ok = field(m, *(const s32 *)(uintptr_t)table, LEX_SHAPE_RECORDS + (u64)LEX_SHAPE_RECORD_BYTES * (top + 1), &block,
                 16);
    }
    if (!ok) {
      refuse(what, m, "part %d shape data (shape %d, %u vertices) lie outside console memory", i, p->shape_index,
             p->shape_count);
      return false;
    }
  }
  return true;
}

bool texture_block_ok(u64 m, s32 off) {
  u64 b;
  if (!field(m, off, sizeof(LexTextureBlock), &b, 16)) return false;
  const s32 count = ((const LexTextureBlock *)(uintptr_t)b)->count;
  u64 offs;
  if (count < 0 || !field(b, sizeof(LexTextureBlock), 4 * (u64)count, &offs, 4)) return false;
  for (s32 i = 0; i < count; ++i) {
    u64 h;
    if (!field(b, ((const s32 *)(uintptr_t)offs)[i], sizeof(LexImage), &h, 16)) return false;
    const s32 bytes = ((const LexImage *)(uintptr_t)h)->bytes;
    u64 data;
    if (bytes < 0 || !field(h, sizeof(LexImage), (u64)bytes, &data, 16)) return false;
  }
  return true;
}

}  // namespace

bool nml_readable(const void *p, u64 bytes) {
  const u64 a = addr_of(p);
  return in_main(a, bytes) || (bytes <= 0xFFFFFFFFu && pc_program_holds(p, (u32)bytes));
}

bool nml_ztx_usable(const ZtxTexture *ztx, bool need_image) {
  if (!ztx) return false;
  const u64 a = addr_of(ztx);
  const char *what = "ZTX texture";
  if (!nml_readable(ztx, sizeof(ZtxTexture)) || (a & 15)) {
    refuse(what, a, "it lies outside console memory or off a quadword");
    return false;
  }
  // Offsets from main memory stay in it; from the program's memory, in the
  // stretch of it the texture starts.
  const u64 bytes = in_main(a, 0) ? MAIN_END - a : readable_extent(a, 0xFFFFFFFFu);
  s32 bad = -1;
  switch (ztx_check(ztx, bytes, need_image, &bad)) {
    case ZTX_USABLE: return true;
    case ZTX_SHORT: refuse(what, a, "it lies outside console memory or off a quadword"); break;
    case ZTX_NO_MAGIC: refuse(what, a, "no \"ZTX\" magic"); break;
    case ZTX_COUNT: refuse(what, a, "%d images", ztx->count); break;
    case ZTX_TABLE:
      refuse(what, a, "its table of %d images at +0x%x lies outside console memory", ztx->count,
             (u32)ztx->table_offset);
      break;
    case ZTX_RUN: {
      const ZtxImage &e = ztx_runs(ztx)[bad];
      refuse(what, a, "image %d (%u quadwords at +0x%x) lies outside console memory", bad, e.qwc, e.data_offset);
      break;
    }
  }
  return false;
}

// The lex model test; without `full` only what keeps reads in bounds (the
// reduced entries take card records, which carry no magic).
static s32 lex_check(const LexModel *model, bool full) {
  if (!model) return 1;
  const u64 m = addr_of(model);
  const char *what = "model";
  if (!nml_readable(model, sizeof(LexModel)) || (m & 15)) {
    refuse(what, m, "it lies outside console memory or off a quadword");
    return 1;
  }
  if (full && (model->magic & LEX_MAGIC_MASK) != LEX_MAGIC) {
    refuse(what, m, "no \"lex\" magic");
    return 1;
  }
  const s32 n = model->nodes, p = model->parts, j = model->joints;
  if (p < 1 || p > LEX_MAX_PARTS || n < 1 || j < 0 || j > LEX_MAX_JOINTS) {
    refuse(what, m, "%d nodes, %d parts, %d joints", n, p, j);
    return 1;
  }
  u64 table, block, centre;
  if (!field(m, LEX_PART_TABLE, 4 * (u64)p, &table, 4)) {
    refuse(what, m, "its part table lies outside console memory");
    return 1;
  }
  if (!field(m, model->matrix_offset, (u64)(n + j) * 2 * sizeof(ZglMatrix), &block, 16)) {
    refuse(what, m, "its matrix block of (%d + %d) x 2 at +0x%x lies outside console memory or off a quadword", n, j,
           (u32)model->matrix_offset);
    return 1;
  }
  if (j && (!field(m, model->centre_skin_offset, sizeof(ZglMatrix), &centre, 4) ||
            !field(m, model->centre_ref_offset, sizeof(ZglMatrix), &centre, 4))) {
    refuse(what, m, "its centre joint's matrices lie outside console memory");
    return 1;
  }
  const s32 tex = model->texture_offset;
  if (tex >= 1 && (u32)tex <= LEX_TEXTURE_MAX && !texture_block_ok(m, tex)) {
    refuse(what, m, "its texture block at +0x%x lies outside console memory", (u32)tex);
    return 1;
  }
  u64 end = 0;
  for (s32 i = 0; i < p; ++i)
    if (!part_ok(m, model, i, &end)) return 1;
  // A full-length name passes only with a texture of its own or the marker
  // text just past the last part's vertex data.
  if (full && model->name[LEX_NAME_BYTES - 1] != 0 && tex == 0) {
    const u64 text = end + (model->name_skip ? 16 * (u64)p : 0);
    if (!marker_in(text)) {
      refuse(what, m, "a full-length name without a texture or the marker text");
      return 1;
    }
  }
  return 0;
}

extern "C" s32 nmlModelLexDataCheck(const LexModel *model) { return lex_check(model, true); }

bool nml_lex_structure_ok(const LexModel *model) { return lex_check(model, false) == 0; }

void nml_lex_reset_for_tests(void) { s = LexState{}; }
