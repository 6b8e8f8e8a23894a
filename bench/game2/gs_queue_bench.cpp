// The second game's GS primitive queue: 10,000 textured triangles through
// gsQueueAddTriangle (staged in the scratchpad, sent and begun again above
// 900 entries) into the frame packet, against a plain loop writing the same
// GIF data (the CNT tags with DIRECTHL, the A+D tags, the begin's register
// list after each cut, UV and XYZF per vertex from the same floats) straight
// into the packet; both outputs are checked equal before timing. Target: at
// least half the plain loop's rate, as for the first game's Gouraud strip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/math/scalar.h"
#include "game2/engine/render.h"
#include "game2/render/gs_queue.h"
#include "platform/console/gif_tag.h"
#include "platform/console/vif1_packet.h"
#include "support/pxy_rig.h"
#include "support/vif_chain.h"

namespace {

constexpr int TRIANGLES = 10000;

struct Scene {
  std::vector<ZglVector> positions;  // three a triangle
  std::vector<GsTexCoord> uvs;
  GsDrawContext context{0, 0, 2, 0x80806040, 0, 0, 1, 0};
};

const Scene &scene() {
  static const Scene s = [] {
    Scene sc;
    for (int i = 0; i < TRIANGLES; ++i)
      for (int k = 0; k < 3; ++k) {
        const f32 x = f32((i * 7 + k * 13) % 500) + 0.25f, y = f32((i * 3 + k * 29) % 440) + 0.5f;
        sc.positions.push_back({x, y, f32(1000 + i), 0});
        sc.uvs.push_back({x * 0.5f, y * 0.5f});
      }
    return sc;
  }();
  return s;
}

bool ready(benchmark::State &state) {
  if (!zt::pxy_rig_reset()) {
    state.SkipWithError("no console memory");
    return false;
  }
  gsQueueSetAlphaFlags(0, 0);
  return true;
}

void by_queue(ZglPacket *p, const Scene &s) {
  gsQueueBeginTriStrip(&s.context);
  for (int i = 0; i < TRIANGLES; ++i) gsQueueAddTriangle(p, &s.positions[3 * i], &s.uvs[3 * i], &s.context);
  gsQueueFlush(p);
}

// The plain loop's words: what the begin writes, then per vertex UV and XYZF.
struct Plain {
  u32 *w;
  u32 *block;  // the open block's CNT tag
  u32 count;   // quadwords of the open block, its GIF tag included
  u128 begin[16];
  u32 begin_n;

  void ad(u64 value, u32 reg) {
    memcpy(w, &value, 8);
    w[2] = reg;
    w[3] = 0;
    w += 4;
    ++count;
  }
  void open() {
    block = w;
    w += 4;
    const u64 tag = gif_tag_lo(0, true, GIF_FLG_PACKED, 1);
    memcpy(w, &tag, 8);
    w[2] = GIF_REG_AD;
    w[3] = 0;
    w += 4;
    count = 1;
    for (u32 i = 0; i < begin_n; ++i) ad(begin[i].lo, (u32)begin[i].hi);
  }
  void close() {
    block[0] = 0x10000000 | count;  // CNT
    block[1] = 0;
    block[2] = 0;
    block[3] = 0x51000000 | count;  // DIRECTHL
    block[4] |= count - 1;          // NLOOP
  }
  void vertex(const ZglVector &p, const GsTexCoord &t, u32 reg) {
    ad(u64(u32(F2I(t.u * 16.0f)) & 0x3FFF) | u64(u32(F2I(t.v * 16.0f)) & 0x3FFF) << 16, GS_REG_UV);
    const u32 z = p.z > 0 ? u32(p.z) : 0;  // the scene's depths are in range
    ad(u64(u32(F2I((p.x + 1792.0f) * 16.0f)) & 0xFFFF) | u64(u32(F2I((p.y + 1824.0f) * 16.0f)) & 0xFFFF) << 16 |
           u64(z) << 32,
       reg);
  }
};

void by_plain_loop(ZglPacket *p, const Scene &s, const Plain &proto) {
  Plain k = proto;
  k.w = p->pk.pos;
  k.open();
  for (int i = 0; i < TRIANGLES; ++i) {
    const ZglVector *v = &s.positions[3 * i];
    const GsTexCoord *t = &s.uvs[3 * i];
    k.vertex(v[0], t[0], GS_REG_XYZF3);
    k.vertex(v[1], t[1], GS_REG_XYZF3);
    k.vertex(v[2], t[2], GS_REG_XYZF2);
    if (k.count > GS_QUEUE_FLUSH_ABOVE) {
      k.close();
      k.open();
    }
  }
  k.close();
  p->pk.pos = k.w;
}

// The begin's register list, as the queue writes it for the scene's context.
Plain plain_proto(const Scene &s) {
  Plain k{};
  gsQueueBeginTriStrip(&s.context);
  k.begin_n = gsQueueCount - 1;
  memcpy(k.begin, gsQueueBase + 1, 16 * k.begin_n);
  return k;
}

std::vector<u32> sent(const u32 *from) {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return zt::vif_chain_direct(from, p->pk.pos);
}

// Whether both write the same GIF data.
bool same_output(const Scene &s) {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkReset(&p->pk);
  by_queue(p, s);
  const std::vector<u32> a = sent(p->pk.start);
  sceVif1PkReset(&p->pk);
  by_plain_loop(p, s, plain_proto(s));
  const std::vector<u32> b = sent(p->pk.start);
  return !a.empty() && a == b;
}

// The scene, once both ways are known to write the same data; else none.
const Scene *checked_scene(benchmark::State &state) {
  if (!ready(state)) return nullptr;
  const Scene &s = scene();
  if (!same_output(s)) {
    state.SkipWithError("the queue and the plain loop write different GIF data");
    return nullptr;
  }
  return &s;
}

void BM_GsQueueTriangles10000(benchmark::State &state) {
  const Scene *checked = checked_scene(state);
  if (!checked) return;
  const Scene &s = *checked;
  ZglPacket *p = zglPacketGetCurrent();
  for (auto _ : state) {
    sceVif1PkReset(&p->pk);
    by_queue(p, s);
    benchmark::DoNotOptimize(p->pk.pos);
  }
  state.SetItemsProcessed(state.iterations() * TRIANGLES);
}
BENCHMARK(BM_GsQueueTriangles10000);

void BM_PlainGifTriangles10000(benchmark::State &state) {
  const Scene *checked = checked_scene(state);
  if (!checked) return;
  const Scene &s = *checked;
  const Plain proto = plain_proto(s);
  ZglPacket *p = zglPacketGetCurrent();
  for (auto _ : state) {
    sceVif1PkReset(&p->pk);
    by_plain_loop(p, s, proto);
    benchmark::DoNotOptimize(p->pk.pos);
  }
  state.SetItemsProcessed(state.iterations() * TRIANGLES);
}
BENCHMARK(BM_PlainGifTriangles10000);

}  // namespace
