#include "game2/motion/ti_solver.h"

#include <cstring>
#include <initializer_list>

#include "platform/console/log.h"

TiSolverCalls tiSolverCalls;

namespace {

void unit_sets(TiMRPackage *pkg) {
  const auto *h = (const ZhrHeader *)pkg->pHrcData;
  if (!h) return;
  for (f32 (*set)[4][4] : {pkg->pLocalMat, pkg->pGlobalMat}) {
    if (!set) continue;
    memset(set, 0, sizeof(*set) * h->numTransform);
    for (u32 n = 0; n < h->numTransform; ++n)
      for (int i = 0; i < 4; ++i) set[n][i][i] = 1.0f;
  }
}

}  // namespace

extern "C" {

void tiMotionSolveLocalMatrices(TiMRPackage *pkg) {
  PC_STUB("motion", "tiMotionSolveLocalMatrices");
  ++tiSolverCalls.local;
  unit_sets(pkg);
}
void tiMotionSolveLocalMatricesOld(TiMRPackage *pkg) {
  PC_STUB("motion", "tiMotionSolveLocalMatricesOld");
  ++tiSolverCalls.localOld;
  unit_sets(pkg);
}
void tiMotionSolveSkipNodes(TiMRPackage *) {
  PC_STUB("motion", "tiMotionSolveSkipNodes");
  ++tiSolverCalls.skip;
}
void tiMotionSolveSkipNodesOld(TiMRPackage *) {
  PC_STUB("motion", "tiMotionSolveSkipNodesOld");
  ++tiSolverCalls.skipOld;
}
void tiMtnBlendUpdateLocal(TiMRPackage *) {
  PC_STUB("motion", "tiMtnBlendUpdateLocal");
  ++tiSolverCalls.blend;
}
void tiMotionUpdateGlobal(TiMRPackage *) {
  PC_STUB("motion", "tiMotionUpdateGlobal");
  ++tiSolverCalls.global;
}
}
