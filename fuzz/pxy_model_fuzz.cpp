// The second game's pxy models and txy texture blocks as the renderer takes
// them from the disc: placed at the top of console main memory (a read past
// them leaves it), checked, searched by node name and turned into table
// addresses, every table then walked as the renderer reads it; the same
// bytes also as a texture block, set and walked.
#include "fuzz_support.h"
#include "game2/render/pxy.h"

namespace {

volatile u32 sink;

// The last byte of a record: reading it shows the whole record was checked.
template <typename T>
u8 last_byte(const T &r) {
  return ((const u8 *)&r)[sizeof(T) - 1];
}

void walk_model(PxyModel *m) {
  PxyModelTables t;
  if (!pxy_model_tables(m, &t)) return;
  for (s32 i = 0; i < m->partCount; ++i) {
    const PxyPart &p = t.parts[i];
    const PxyGeometry &g = t.geometry[p.geometry];
    const u8 *data = (const u8 *)m + g.offset;
    if (g.qwc) sink = sink + data[16 * g.qwc - 1];
    sink = sink + last_byte(t.nodeMatrices[p.node]);
  }
  for (s32 i = 0; i < m->nodeCount; ++i) sink = sink + t.nodes[i].palette[63];
  for (s32 i = 0; i < m->jointCount; ++i) sink = sink + last_byte(t.jointMatrices[i]) + last_byte(t.defaultJointMatrices[i]);
  if (t.trackTable)
    for (s32 i = 0; i < t.trackTable->count; ++i) {
      const PxyTrack *k = (const PxyTrack *)((const u8 *)m + t.trackList[i]);
      if (k->keyCount) sink = sink + ((const u8 *)(k + 1))[16 * k->keyCount - 1];
    }
}

void walk_texture(TxyBlock *b) {
  pxyResetGlobals();
  nmlModelSetTexture(b);
  TxyBlock *t = pxyState.record.pxyTxyBlock;
  if (!t) return;
  const u32 *lists = (const u32 *)(t + 1);
  for (u32 c = 0; c < t->channelCount; ++c) {
    if (!lists[c]) continue;
    const u8 *list = (const u8 *)t + lists[c];
    const u32 n = *(const u32 *)(list + TXY_LIST_COUNT);
    for (u32 i = 0; i < n; ++i) {
      const TxyImage &img = *(const TxyImage *)(list + TXY_LIST_HEAD + 32 * i);
      if (img.qwc) sink = sink + ((const u8 *)t)[img.data + 16 * img.qwc - 1];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), pxy_construct_state(), true);
  (void)ready;
  pxy_model_reset_for_tests();
  const uintptr_t at = fz::put_high(data, size, 1 << 20);
  if (!at) return 0;
  PxyModel *m = (PxyModel *)at;
  pxyFindEntryIndex(m, "box");
  pxyGetEntry(m, 0);
  walk_model(m);
  pxy_record_bind_model(&pxyState.record, m);
  walk_texture((TxyBlock *)at);
  return 0;
}
