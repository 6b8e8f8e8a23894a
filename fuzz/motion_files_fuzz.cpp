// The second game's motion files as the package binds them from the disc:
// the first byte picks the format (hierarchy, animation, animation table,
// node points, scene collision), the rest is placed at the top of console
// main memory (a read past it leaves main memory), checked, and when bound
// walked as the solvers, the dynamics and the actor layer read it.
#include <cstring>

#include "fuzz_support.h"
#include "game2/motion/ti_dynamics.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/motion/ti_wind.h"
#include "game2/motion/zac_curve.h"

namespace {

volatile u32 sink;

void walk_anim(const ZacHeader *anim) {
  ZacTracks t;
  zacHeaderTracks(anim, &t);
  alignas(16) u8 record[176] = {};
  f32 out[9];
  for (int kind = 0; kind < 6; ++kind) {
    if (!t.count[kind]) continue;
    const u8 *p = (const u8 *)anim + t.offset[kind];
    for (u32 i = 0; i < t.count[kind]; ++i) {
      if (kind == ZAC_VISIBILITY) {
        s32 visible = 0;
        p = zacFindVisibilityKey(&visible, p, 3.0f);
        sink = sink + (u32)visible;
      } else if (kind == ZAC_DYNAMICS && zacDynamicsWeighted(anim->version)) {
        zacEvalTransDynamics(out, record, &p, 3.0f);
      } else {
        zacEvalTransform(out, &p, 3.0f);
      }
      sink = sink + (u32)out[0];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  if (size < 1) return 0;
  const uintptr_t at = fz::put_high(data + 1, size - 1, 1 << 20);
  if (!at) return 0;
  void *file = (void *)at;
  TiMRPackage pkg;
  tiMRPackageInit(&pkg);
  switch (data[0] & 7) {
    case 0: {
      tiMRPackageSetHrcData(&pkg, file);
      const auto *h = (const ZhrHeader *)pkg.pHrcData;
      if (!h) break;
      static TiDynamicsNode nodes[TI_MAX_NODES];
      tiMRPackageFillNodes(&pkg, nodes);
      // The solvers and the dynamics over the whole skeleton, twice.
      alignas(16) static f32 local[TI_MAX_NODES][4][4], global[TI_MAX_NODES][4][4], place[4][4];
      tiMRPackageSetLocalMat(&pkg, local);
      tiMRPackageSetGlobalMat(&pkg, global);
      place[0][0] = place[1][1] = place[2][2] = place[3][3] = 1.0f;
      pkg.pPlaceMat = place;
      pkg.aimJoint = 2;
      pkg.stateA.flags |= 1u << 4 | 1u << 7;
      tiMRPackageUpdate(&pkg);
      tiMRPackageUpdate(&pkg);
      const u8 *b = (const u8 *)h;
      if (h->jointCount > 2) sink = sink + b[ZHR_JOINTS_OFFSET + ZHR_JOINT_SIZE * (h->jointCount - 2) - 1];
      if (h->faceCount) sink = sink + b[h->faceOffset + ZHR_FACE_SIZE * h->faceCount - 1];
      if (h->locatorCount) sink = sink + b[h->locatorOffset + ZHR_LOCATOR_SIZE * h->locatorCount - 1];
      if (h->collisionCount) sink = sink + b[h->collisionOffset + ZHR_COLLISION_SIZE * h->collisionCount - 1];
      break;
    }
    case 1:
      tiMRPackageSetAnimData(&pkg, file);
      if (pkg.pAnimData) walk_anim((const ZacHeader *)pkg.pAnimData);
      break;
    case 2: {
      tiMRPackageSetAnimTable(&pkg, file);
      if (!pkg.animTable) break;
      for (s32 e = 0; tiAnimTableEntry(pkg.animTable, e); ++e) {
        tiMRPackageSelectAnimEntry(&pkg, e);
        walk_anim(tiAnimTableEntry(pkg.animTable, e));
      }
      break;
    }
    case 4: {
      const void *scene = tiGlobalCollSetHandle(file);
      if (!scene) break;
      alignas(16) static u8 node[176];
      TiDynamicsNode s = {{0, 0, 0, 1}, {0.5f, -0.5f, 0.5f, 1}, {0, 0, 0, 0}, node, 1.0f, {0, 0}};
      tiGlobalCollSolveBody(node, &s);
      tiWindAnimUpdate(3.0f);
      sink = sink + (u32)s.position[0];
      tiGlobalCollClearHandle();
      break;
    }
    default: {
      tiMRPackageSetEntryTableC(&pkg, file);
      if (!pkg.pointData) break;
      f32 out[4];
      for (s32 id = 0; id < 8; ++id) sink = sink + (u32)tiMRPackageGetNodePoint(&pkg, id, out, 0);
      break;
    }
  }
  return 0;
}
