#include "game2/effect/draw_scene.h"

#include "game2/cutscene/screen_effect.h"
#include "game2/render/gs_queue.h"

extern "C" {

void spriteBatchDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  if (!r || r->count <= 0) return;
  const s32 *w = words(r);
  const f32 z = f32(r->depth);
  const ZglVector a{f32(w[9]), f32(w[8]), z, 1.0f}, b{f32(w[10]), f32(w[11]), z, 1.0f};
  const GsTexCoord ta{f32(w[13]), f32(w[12])}, tb{f32(w[14]), f32(w[15])};
  const GsDrawContext *c = record_context(r);
  gsQueueBeginSprites(c);
  for (s32 i = 0; i < r->count; ++i) {
    gsQueueAddTexturedVertex(packet, &a, &ta);
    gsQueueAddTexturedKickVertex(packet, &b, &tb, c);
  }
  gsQueueFlush(packet);
}

void recordDrawNone(ScreenEffectRecord *, ZglPacket *) {}

}  // extern "C"
