// The frame packet's chain from a mark on, as VIF reads it (NOPs left
// out): what one call of the effect drawing added.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/engine/render.h"
#include "platform/console/vif1_packet.h"
#include "support/effect_vu1.h"
#include "support/vif_chain.h"

namespace zt {

// Word or float i of a quadword.
inline u32 word(const u128 &q, int i) {
  u32 w[4];
  memcpy(w, &q, 16);
  return w[i];
}
inline f32 fl(const u128 &q, int i) {
  f32 f[4];
  memcpy(f, &q, 16);
  return f[i];
}

// Where the chain's next tag goes.
inline const u32 *draw_chain_mark() {
  const uintptr_t at = (uintptr_t)zglPacketGetCurrent()->pk.pos;
  return (const u32 *)((at + 15) & ~uintptr_t(15));
}

inline std::vector<VifEvent> draw_chain_since(const u32 *from) {
  // A tag of two NOPs closes the last one's count.
  Vif1Pk *pk = &zglPacketGetCurrent()->pk;
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, 0);
  sceVif1PkAddCode(pk, 0);
  std::vector<VifEvent> out;
  for (const VifEvent &e : vif_chain_events(from, pk->pos))
    if (!(e.kind == VifEvent::CODE && e.code == 0)) out.push_back(e);
  return out;
}

// A fresh frame packet, draw list and record state with the test
// microprogram in place; and all of it put back.
inline void effect_draw_fresh() {
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  sv_draw_list_reset_for_tests();
  sv_draw_record_reset_for_tests();
  effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
}
inline void effect_draw_done() {
  sv_draw_list_set_alloc_for_tests(nullptr);
  effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  sv_draw_list_reset_for_tests();
  sv_draw_record_reset_for_tests();
}

}  // namespace zt
