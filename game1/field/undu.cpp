#include "game1/field/undu.h"

#include <cmath>
#include <cstring>

#include "platform/console/services.h"

namespace {
struct UnduState {
  UnduGroundFn ground;  // a test's collision; none in the game yet
  sUnduParam scratch;   // the default query of UnduGet
  UnduHeaderFn headers;  // a test's entries
};
UnduState s;
}  // namespace

void undu_set_headers_for_tests(UnduHeaderFn fn) { s.headers = fn; }

extern "C" {

void UnduInit(void *) { PC_STUB("undu", "UnduInit"); }

void UnduParamInit(sUnduParam *q) {
  memset(q, 0, sizeof *q);
  q->sizes[0] = q->sizes[1] = 16;
  q->ref_height = 1.0f;
  q->height = UNDU_NO_GROUND;
  q->work = 0x70000000u;
  q->one = 1;
}

f32 UnduCheck(ZglVector *point, const ZglVector *move, sUnduParam *q) {
  if (!s.ground) {
    PC_STUB("undu", "UnduCheck");
    return 0.0f;
  }
  f32 h = s.ground(point, move, q);
  if (q) q->height = h;
  return h;
}

f32 UnduGet2(sUnduParam *q, f32 x, f32 z) {
  if (!q) {
    UnduParamInit(&s.scratch);
    q = &s.scratch;
  }
  ZglVector p = {x, 0.0f, z, 1.0f};
  return UnduCheck(&p, nullptr, q);
}

f32 UnduGet(f32 x, f32 z) { return UnduGet2(nullptr, x, z); }

// No map's collision data is loaded yet: no entry, unless a test gives one.
const void *UnduDataGetHeader(u32 kind, u32 index) {
  if (s.headers) return s.headers(kind, index);
  PC_STUB("undu", "UnduDataGetHeader");
  return nullptr;
}

f32 Get_Distance(const ZglVector *a, const ZglVector *b) {
  f32 dx = a->x - b->x, dz = a->z - b->z;
  return sqrtf(dx * dx + dz * dz);
}

}  // extern "C"

void undu_set_ground_for_tests(UnduGroundFn fn) { s.ground = fn; }
