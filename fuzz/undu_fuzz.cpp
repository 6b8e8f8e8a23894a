// Map collision blocks (".id" files) on any bytes, in a buffer of exactly
// their size: the check and relocation, then, for a block taken, header
// look-ups and ground queries with and without moves in every edge mode
// from points of its own meshes, and making it current again.
#include <cstring>
#include <memory>

#include "fuzz_support.h"

#include "game1/stage/undu.h"

namespace {

void queries(const UnduMesh *m) {
  if (!m || !m->count || !m->vertices) return;
  const f32 *v = (const f32 *)(uintptr_t)m->vertices;
  const ZglVector at = {v[0], v[1], v[2], 1.0f};
  const ZglVector moves[] = {{0.3f, 0.0f, 0.2f, 0.0f}, {-5.0f, 0.5f, 3.0f, 0.0f}, {40.0f, 0.0f, -40.0f, 0.0f}};
  for (u16 flags : {0x0000, 0x0001, 0x1912, 0x0833, 0x042B, 0x0414}) {
    sUnduParam q;
    UnduParamInit(&q);
    q.mesh = m;
    q.flags = flags;
    ZglVector p = at;
    UnduCheck(&p, nullptr, &q);
    for (const ZglVector &d : moves) UnduCheck(&p, &d, &q);
    q.wall_value[0] = 0;  // everything a wall
    UnduCheck(&p, &moves[0], &q);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
  memcpy(block.get(), data, size);
  if (undu_init_sized(block.get(), (u32)size)) {
    UnduGet(0.0f, 0.0f);
    for (u32 i = 0; i < 4; ++i) {
      queries((const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_GROUND, UNDU_ENTRY + i));
      queries((const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_CAMERA, UNDU_ENTRY + i));
    }
    for (u32 g = 0; g < 8; ++g) {
      queries((const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_MESH_GROUP + g, UNDU_ENTRY));
      UnduDataGetHeader(UNDU_CLASS_POINTS + g, UNDU_ENTRY);
      UnduDataGetHeader(UNDU_CLASS_POINTS + g, 1);
    }
    UnduInit(nullptr);
    UnduInit(block.get());
    UnduGet(1.0f, -1.0f);
  }
  UnduInit(nullptr);
  return 0;
}
