// The HUD's tests: the HUD texture file present (an empty "ZTX" block at its
// place) or missing, and what a draw step sends into the frame packet.
#pragma once
#include <cstring>

#include "game1/battle/battle_load.h"
#include "game1/battle/battle_obj.h"
#include "game1/engine/packet.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace zt_hud {

// File 0 the HUD's, 1 the command menu's.
inline void hud_texture(bool present, s32 file = 0) {
  u8 *f = (u8 *)(uintptr_t)dataXtxFileGet(file)->address;
  memset(f, 0, 64);
  if (present) {
    memcpy(f, "ZTX", 3);
    ((u32 *)f)[3] = 16;  // no images: the table right after the head
  }
}

inline zt::GifTold hud_sent(void (*draw)(sTask *), sTask *t) {
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  draw(t);
  return zt::gif_told(zt::vif_chain_direct(from, p->pk.pos));
}

}  // namespace zt_hud
