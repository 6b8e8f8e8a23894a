// Save thumbnails from the first renderer's draw page, sent through the
// frame packet's direct path.
#include "game1/field/snapshot.h"

#include "common/engine/dma.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "platform/console/gs_lib.h"

namespace {

bool send(const u128 *q, u32 qwc) {
  void *copy = zgl_packet_dma_copy(q, qwc);
  if (!copy) return false;
  sceGsSyncPath(0, 0);
  zglDmaDirectNormal(2, copy, qwc);
  sceGsSyncPath(0, 0);
  return true;
}

}  // namespace

extern "C" s32 GameSnapShotSaveThumbnail(s32 quality, u8 *out) {
  const SnapshotTarget t = {sRender.draw_page, sRender.z_page, sRender.zpsm, send};
  return snapshot_thumbnail(t, quality, out);
}
