#include "game2/render/pxy_packet.h"

#include "game2/engine/render.h"

namespace {
constexpr u32 RESERVE_BYTES = 0x8000;
}

extern "C" {

void *nmlPacketSetAttributeAlloc16N(s32 n) {
  ZglPacket *p = zglPacketGetCurrent();
  if (!p || !p->attrCursor || n < 0) return nullptr;
  u8 *const end = p->bufferStart + p->bufferSize;
  if (p->attrCursor - p->attrStart >= (end - RESERVE_BYTES) - p->attrStart) return nullptr;
  const u64 bytes = (u64)n * 16u + 16u;
  if (bytes > (u64)(end - p->attrCursor)) return nullptr;
  u8 *const at = p->attrCursor;
  p->attrCursor += bytes;
  return at;
}

}  // extern "C"
