/*
 * Checks model and texture blocks in console memory before their offsets are followed. A check
 * goes from alignment, magic and mapping to unscrambling, and then walks the tables against the
 * number of bytes the block may span. The verdict is kept by address and leading bytes, so a block
 * is not walked again until its head changes or its row is reused. The node lookups and
 * pxy_model_tables ask for that verdict first and give out no pointers for a refused block.
 */
#include "game2/render/pxy_model.h"

#include <cstring>

#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Console main memory above the kernel: where the game loads its models.
constexpr u32 MAIN_START = 0x00100000u, MAIN_END = 0x02000000u;
// Rows per kind of block. When more blocks than this take turns, verdicts are overwritten and the
// blocks are walked, and if refused logged, again.
constexpr u32 CHECKED_MODELS = 32;
constexpr u32 TXY_HEAD = 16;

// The unscrambling routines of scrambled blocks: the program's own and
// not known here, so a scrambled block meets none and is refused.
constexpr PxyScrambleRoutine PXY_UNSCRAMBLE[] = {{nullptr, nullptr}};
constexpr PxyScrambleRoutine TXY_UNSCRAMBLE[] = {{nullptr, nullptr}};

// The verdicts on the last blocks checked, by address and the leading
// bytes that hold their counts and offsets.
template <u32 HEAD>
struct Verdicts {
  // The rows form a ring: next is the row to overwrite, used is how many hold a verdict.
  struct Row {
    u32 addr;
    u8 head[HEAD];
    bool ok;
  } rows[CHECKED_MODELS];
  u32 used, next;
  // Reads HEAD bytes of the block, so the caller must know that they are mapped. A change behind
  // the head goes unnoticed.
  const Row *seen(const void *block) const {
    for (u32 i = 0; i < used; ++i)
      if (rows[i].addr == (u32)(uintptr_t)block && memcmp(rows[i].head, block, HEAD) == 0) return &rows[i];
    return nullptr;
  }
  // Hands the verdict back so that a check can store and return it in one statement.
  bool remember(const void *block, bool ok) {
    Row &r = rows[next];
    next = (next + 1) % CHECKED_MODELS;
    if (used < CHECKED_MODELS) ++used;
    r.addr = (u32)(uintptr_t)block;
    memcpy(r.head, block, HEAD);
    r.ok = ok;
    return ok;
  }
};

struct ModelState {
  Verdicts<sizeof(PxyModel)> models;
  Verdicts<TXY_HEAD> textures;
};
ModelState s;

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }

// The bytes of a block a check may read: offsets from its start.
struct Span {
  const u8 *base;
  u32 bytes;
  // Subtracting from the size instead of adding to the offset rules out overflow. In a block of
  // 100 bytes, offset 96 with length 8 fails because only 4 remain.
  bool holds(u64 off, u64 len) const { return off <= bytes && len <= bytes - off; }
  template <typename T>
  const T *at(u64 off) const {
    // The offset's alignment stands for the address's, as checked blocks start on a 16-byte
    // boundary.
    return holds(off, sizeof(T)) && (off % alignof(T)) == 0 ? (const T *)(base + off) : nullptr;
  }
  // Returns 0 outside the block, so callers must still check the range that the word leads to.
  u32 word(u64 off) const {
    u32 v = 0;
    if (holds(off, 4)) memcpy(&v, base + off, 4);
    return v;
  }
};

// How far from `addr` a block with no stated length may reach.
u32 unstated_reach(u32 addr) { return addr >= MAIN_START && addr < MAIN_END ? MAIN_END - addr : 0; }

// The first 16 bytes stay as they are, and the first routine to return true ends the search. A row
// without a routine ends the table.
bool unscramble(const PxyScrambleRoutine *table, u8 *block, u32 length) {
  for (const PxyScrambleRoutine *r = table; r->unscramble; ++r)
    if (r->unscramble(block + 16, length > 16 ? length - 16 : 0)) return true;
  return false;
}

// Keys of 16 bytes follow directly after the head, so 3 keys need head_bytes + 48. A negative
// count is turned away before the cast could make it huge.
bool keys_fit(const Span &v, u32 head_at, u32 head_bytes, s32 keys) {
  return keys >= 0 && keys <= PXY_MAX_KEYS && v.holds(head_at, (u64)head_bytes + 16u * (u64)keys);
}

// The first reason the model's tables do not fit, or null.
const char *model_fault(const PxyModel &m, const Span &v) {
  const f32 tenths = m.version * 10.0f;
  // Written as a negated comparison so that a NaN version is refused as well.
  if (!(tenths >= 1.0f)) return "its version is below 0.1";
  // The counts are limited first; the casts and size products below depend on it.
  if (m.partCount < 0 || m.partCount > PXY_MAX_PARTS) return "its part count is out of range";
  if (m.nodeCount < 0 || m.nodeCount > PXY_MAX_NODES) return "its node count is out of range";
  if (m.jointCount < 0 || m.jointCount > PXY_MAX_JOINTS) return "its joint count is out of range";
  if (m.layerCount < 0 || m.layerCount > PXY_MAX_LAYERS) return "its layer count is out of range";
  const u64 parts = (u64)m.partCount, nodes = (u64)m.nodeCount, joints = (u64)m.jointCount;
  // Matrices go out by DMA from where they lie: quadword-aligned.
  const bool matrices_aligned = !((m.nodeMatrixOffset | m.jointMatrixOffset | m.defaultJointMatrixOffset) & 15u);
  if ((nodes || joints) && !matrices_aligned) return "its matrices are not 16-byte aligned";
  if (parts) {
    if (!v.holds(m.partOffset, parts * sizeof(PxyPart)) || (m.partOffset & 3u)) return "its parts reach past it";
    const PxyPartRanges *r = v.at<PxyPartRanges>(m.partRangesOffset);
    if (!r) return "its part ranges reach past it";
    // Widened to 64 bits so that first plus count cannot overflow.
    const s64 firsts[2] = {r->firstOpaque, r->firstTranslucent}, counts[2] = {r->opaqueCount, r->translucentCount};
    for (int k = 0; k < 2; ++k)
      if (firsts[k] < 0 || counts[k] < 0 || firsts[k] + counts[k] > (s64)parts) return "its part ranges name no parts";
    for (u64 i = 0; i < parts; ++i) {
      const PxyPart &p = *(const PxyPart *)(v.base + m.partOffset + i * sizeof(PxyPart));
      // This also refuses a model that has parts but no nodes.
      if (p.node < 0 || (u64)p.node >= nodes) return "a part names no node";
      if (p.visibility < 0 || (u64)p.visibility >= parts) return "a part's visibility index is out of range";
      // Geometry records are 32 bytes each, and a negative index counts as a fault. The data they
      // name must be quadword-aligned and lie inside the block for its full quadword count.
      const PxyGeometry *g = p.geometry < 0 ? nullptr : v.at<PxyGeometry>(m.geometryOffset + 32u * (u64)p.geometry);
      if (!g || (g->offset & 15u) || !v.holds(g->offset, 16u * (u64)g->qwc)) return "a part's geometry reaches past it";
    }
  }
  if (nodes) {
    if (!v.holds(m.nodeOffset, nodes * sizeof(PxyNode))) return "its nodes reach past it";
    if (!v.holds(m.nodeMatrixOffset, nodes * 64u)) return "its node matrices reach past it";
    if ((m.flags & PXY_MODEL_SORT_GROUPS) && !v.holds(m.sortGroupOffset, nodes * sizeof(PxySortGroup)))
      return "its sort groups reach past it";
    if (joints > 64)
      for (u64 i = 0; i < nodes; ++i) {
        const PxyNode &n = *(const PxyNode *)(v.base + m.nodeOffset + i * sizeof(PxyNode));
        for (u8 j : n.palette)
          if (j > joints) return "a node's palette names no joint";
      }
  }
  if (joints &&
      (!v.holds(m.jointMatrixOffset, joints * 64u) || !v.holds(m.defaultJointMatrixOffset, joints * 64u)))
    return "its joint matrices reach past it";
  if (m.table58Offset > v.bytes) return "a table lies past it";
  // Three levels are followed: the count, a list of offsets from the model's start, and at each
  // offset a track with its keys.
  if (m.flags & PXY_MODEL_TRACKS) {
    const PxyCountTable *t = v.at<PxyCountTable>(m.trackTableOffset);
    if (!t || t->count < 0 || t->count > PXY_MAX_TRACKS) return "its track table is out of range";
    if ((m.trackListOffset & 3u) || !v.holds(m.trackListOffset, 4u * (u64)t->count))
      return "its track list reaches past it";
    for (s32 i = 0; i < t->count; ++i) {
      const u32 at = v.word(m.trackListOffset + 4u * (u64)i);
      const PxyTrack *k = v.at<PxyTrack>(at);
      if (!k || !keys_fit(v, at, sizeof(PxyTrack), k->keyCount)) return "a track reaches past it";
    }
  }
  if (m.flags & PXY_MODEL_WEIGHT_GROUPS) {
    const PxyCountTable *t = v.at<PxyCountTable>(m.weightGroupTableOffset);
    if (!t || t->count < 0 || t->count > PXY_MAX_GROUPS) return "its weight-group table is out of range";
    if ((m.weightGroupListOffset & 3u) || !v.holds(m.weightGroupListOffset, 4u * (u64)t->count))
      return "its weight-group list reaches past it";
    for (s32 i = 0; i < t->count; ++i) {
      const u32 at = v.word(m.weightGroupListOffset + 4u * (u64)i);
      const PxyWeightGroup *g = v.holds(at, PXY_GROUP_BYTES) ? v.at<PxyWeightGroup>(at) : nullptr;
      if (!g || g->channelCount < 0 || g->channelCount > PXY_MAX_GROUP_CHANNELS) return "a weight group is out of range";
      for (s32 c = 0; c < g->channelCount; ++c) {
        // The channel offsets follow a 16-byte group head, so channel 2's is at byte 24 of the
        // group.
        const u32 ch = v.word((u64)at + 16u + 4u * (u64)c);
        const PxyChannel *k = v.at<PxyChannel>(ch);
        if (!k || !keys_fit(v, ch, sizeof(PxyChannel), k->keyCount)) return "a weight channel reaches past it";
      }
    }
  }
  // Only the second model's place is checked; its own tables need their own pxy_model_check call.
  if (m.secondModelOffset && ((m.secondModelOffset & 15u) || !v.holds(m.secondModelOffset, sizeof(PxyModel))))
    return "its second model reaches past it";
  return nullptr;
}

void refuse_model(const PxyModel *m, const char *why) {
  pc_log("pxy: the model \"%.31s\" at 0x%08x is refused: %s", m->name, addr_of(m), why);
}

bool has_magic(const void *p, const char *magic) {
  return p && pc_window_mapped(addr_of(p), 4) && memcmp(p, magic, 3) == 0;
}

// Gives the verdict on a model, from the stored rows where possible.
bool check_model_once(PxyModel *m) {
  if (!m) return false;
  const u32 a = addr_of(m);
  // These failures are neither stored nor logged. They must come first, since the lookup below
  // reads the whole header.
  if ((a & 15u) || !pc_window_mapped(a, sizeof(PxyModel)) || memcmp(m->magic, "pxy", 3) != 0) return false;
  if (const auto *c = s.models.seen(m)) return c->ok;
  // Unscrambling clears the flag in the header, so it has to precede storing the verdict, or the
  // stored bytes would not match on the next call.
  if ((m->flags & PXY_MODEL_SCRAMBLED) && pxyDescrambleHeader(m) != 0) return s.models.remember(m, false);
  // A zero span means the length is not stated, and the block may then reach to the end of main
  // memory: at 0x01F00000 that is 0x100000 bytes. Outside main memory the reach is 0 and the model
  // is refused.
  const u32 reach = m->span ? m->span : unstated_reach(a);
  if (reach < sizeof(PxyModel) || !pc_window_mapped(a, reach)) {
    refuse_model(m, "it lies outside console main memory");
    return s.models.remember(m, false);
  }
  if (const char *why = model_fault(*m, {(const u8 *)m, reach})) {
    refuse_model(m, why);
    return s.models.remember(m, false);
  }
  return s.models.remember(m, true);
}

const char *texture_fault(const TxyBlock &t, const Span &v) {
  if (t.channelCount > TXY_MAX_CHANNELS) return "its channel count is out of range";
  if (!v.holds(TXY_HEAD, 4u * (u64)t.channelCount)) return "its channel offsets reach past it";
  for (u32 ch = 0; ch < t.channelCount; ++ch) {
    const u32 list = v.word(TXY_HEAD + 4u * (u64)ch);
    // A zero offset marks a channel without a list, which is allowed.
    if (!list) continue;
    // A list outside the block reads as count 0 here, and the range test on the next line then
    // refuses it.
    const u32 n = v.word((u64)list + TXY_LIST_COUNT);
    if ((list & 3u) || n > TXY_MAX_IMAGES || !v.holds(list, TXY_LIST_HEAD + 32u * (u64)n))
      return "a texture list reaches past it";
    for (u32 i = 0; i < n; ++i) {
      const TxyImage &img = *(const TxyImage *)(v.base + list + TXY_LIST_HEAD + 32u * i);
      if ((img.data & 15u) || !v.holds(img.data, 16u * (u64)img.qwc)) return "an image reaches past it";
    }
  }
  return nullptr;
}

}  // namespace

extern "C" {

// Returns 0 when there is nothing to do or the block was unscrambled, and -1 when no routine took
// it. Clearing the flag keeps a second call from unscrambling plain data.
s32 pxyDescrambleHeader(PxyModel *model) {
  if (!model || !(model->flags & PXY_MODEL_SCRAMBLED)) return 0;
  if (!unscramble(PXY_UNSCRAMBLE, (u8 *)model, model->span)) {
    pc_log("pxy: the model \"%.31s\" at 0x%08x is stored scrambled and no unscrambling routine is known: not drawn",
           model->name, addr_of(model));
    return -1;
  }
  model->flags &= ~PXY_MODEL_SCRAMBLED;
  return 0;
}

s32 pxyDescrambleTexture(TxyBlock *block) {
  if (!block || !(block->flags & TXY_SCRAMBLED)) return 0;
  if (!unscramble(TXY_UNSCRAMBLE, (u8 *)block, block->length)) {
    pc_log("pxy: the texture block at 0x%08x is stored scrambled and no unscrambling routine is known: not used",
           addr_of(block));
    return -1;
  }
  block->flags &= ~TXY_SCRAMBLED;
  return 0;
}

// Returns the first node with exactly this name, or -1.
s32 pxyFindEntryIndex(const PxyModel *model, const char *name) {
  if (!name || !pxy_model_check(const_cast<PxyModel *>(model)) || model->nodeCount <= 0) return -1;
  // The node table's offset is checked only when the model has nodes.
  const PxyNode *nodes = (const PxyNode *)((const u8 *)model + model->nodeOffset);
  const size_t len = strlen(name);
  if (len > PXY_NODE_NAME) return -1;
  // A name that fills its field has no terminator, hence strnlen. Comparing lengths first keeps
  // "arm" from matching "arm2".
  for (s32 i = 0; i < model->nodeCount; ++i)
    if (strnlen(nodes[i].name, PXY_NODE_NAME) == len && memcmp(nodes[i].name, name, len) == 0) return i;
  return -1;
}

// Points into the model itself, so writes through it change the loaded block.
PxyNode *pxyGetEntry(const PxyModel *model, s32 index) {
  if (!pxy_model_check(const_cast<PxyModel *>(model)) || index < 0 || index >= model->nodeCount) return nullptr;
  return (PxyNode *)((const u8 *)model + model->nodeOffset) + index;
}

}  // extern "C"

bool pxy_model_check(PxyModel *model) { return check_model_once(model); }

// The model must not be null; it is read without a check.
u32 pxy_model_reach(const PxyModel *model) {
  return model->span ? model->span : unstated_reach(addr_of(model));
}

bool pxy_texture_check(TxyBlock *block) {
  // has_magic covers only the first 4 bytes, so the 16-byte head is checked for mapping before the
  // stored verdicts are compared with it.
  if (!block || (addr_of(block) & 15u) || !has_magic(block, "txy") || !pc_window_mapped(addr_of(block), TXY_HEAD))
    return false;
  if (const auto *c = s.textures.seen(block)) return c->ok;
  if ((block->flags & TXY_SCRAMBLED) && pxyDescrambleTexture(block) != 0) return s.textures.remember(block, false);
  const u32 reach = block->length ? block->length : unstated_reach(addr_of(block));
  const char *why = nullptr;
  if (reach < TXY_HEAD || !pc_window_mapped(addr_of(block), reach))
    why = "it lies outside console main memory";
  else
    why = texture_fault(*block, {(const u8 *)block, reach});
  if (why) pc_log("pxy: the texture block at 0x%08x is refused: %s", addr_of(block), why);
  return s.textures.remember(block, why == nullptr);
}

// On failure out is left untouched. On success its pointers lead into the block and hold only
// while the block stays in place.
bool pxy_model_tables(PxyModel *model, PxyModelTables *out) {
  if (!out || !pxy_model_check(model)) return false;
  u8 *b = (u8 *)model;
  // Gives null for a table the model does not use, because the check skips the offsets of unused
  // tables and they may hold anything.
  auto at = [b](u32 off, bool used) { return used ? (void *)(b + off) : nullptr; };
  const bool parts = model->partCount > 0, nodes = model->nodeCount > 0, joints = model->jointCount > 0;
  out->partRanges = (PxyPartRanges *)at(model->partRangesOffset, parts);
  out->table58 = at(model->table58Offset, model->table58Offset != 0);
  out->nodes = (PxyNode *)at(model->nodeOffset, nodes);
  out->parts = (PxyPart *)at(model->partOffset, parts);
  out->nodeMatrices = (ZglMatrix *)at(model->nodeMatrixOffset, nodes);
  out->defaultJointMatrices = (ZglMatrix *)at(model->defaultJointMatrixOffset, joints);
  out->jointMatrices = (ZglMatrix *)at(model->jointMatrixOffset, joints);
  out->geometry = (PxyGeometry *)at(model->geometryOffset, parts);
  const bool tracks = (model->flags & PXY_MODEL_TRACKS) != 0;
  out->trackTable = (PxyCountTable *)at(model->trackTableOffset, tracks);
  out->trackList = (u32 *)at(model->trackListOffset, tracks);
  out->secondModel = (PxyModel *)at(model->secondModelOffset, model->secondModelOffset != 0);
  return true;
}

void pxy_model_reset_for_tests(void) { s = {}; }
