// The second game's collision blocks (".id" files) on any bytes, in a buffer
// of exactly their size: the checks, relocation and scan trees, then, for a
// block taken, header look-ups, the keep-off areas on, and ground queries
// with and without moves in every wall mode from points of its own meshes,
// and taking the relocated block again.
#include <cstring>
#include <memory>

#include "fuzz_support.h"

#include "game2/field/elevator.h"
#include "game2/field/undu.h"

namespace {

void queries(void *entry) {
  const UnduMesh *m = (const UnduMesh *)entry;
  if (!m || !m->triangles) return;
  const UnduTriangle *t = (const UnduTriangle *)(m + 1);
  const UnduVertex *v = (const UnduVertex *)(uintptr_t)m->vertices;
  const ZglVector moves[] = {{0.3f, 0.0f, 0.2f, 0.0f}, {-5.0f, 0.5f, 3.0f, 0.0f}, {40.0f, 0.0f, -40.0f, 0.0f},
                             {0, 0, 0, 0}};
  for (u16 flags : {0x0000, 0x0001, 0x0002, 0x0003, 0x0103, 0x0202, 0x0802, 0x1001, 0x4103}) {
    sUnduParam q;
    UnduParamInit(&q);
    q.mesh = entry;
    q.flags = flags;
    q.radius = flags & 0x100 ? 1.5f : 0.5f;
    const UnduVertex &a = v[t[0].vertex[0]], &b = v[t[0].vertex[1]], &c = v[t[0].vertex[2]];
    ZglVector p = {(a.x + b.x + c.x) / 3, a.y, (a.z + b.z + c.z) / 3, 1.0f};
    UnduCheck(&p, nullptr, &q);
    for (const ZglVector &d : moves) UnduCheck(&p, &d, &q);
    q.wallValue = 0;  // every neighbour a wall
    UnduCheck(&p, &moves[0], &q);
    mapBindAndSnapObject(&p, &q);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::unique_ptr<u32[]> block(new u32[size / 4 + 1]);
  memcpy(block.get(), data, size);
  mapLoadBlock(block.get(), (u32)size);
  if (UnduDataGetHeader(UNDU_KEY_GROUND, -1)) {
    elvActiveMask = 0xFF;
    for (s32 key : {0x100, 0x700, 0xA00, 0xB00})
      for (s32 id = 0; id < 4; ++id) queries(UnduDataGetHeader(key, id));  // ids name meshes only
    ZglVector p = {0, 0, 0, 1};
    mapProbeScratchMove(&p);
    mapLoadBlock(block.get(), (u32)size);
    queries(UnduDataGetHeader(UNDU_KEY_GROUND, 0));
  }
  mapLoadBlock(nullptr, 0);
  return 0;
}
