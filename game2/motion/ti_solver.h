// The motion solvers the package's update calls, and the blending pass
// between them.
#pragma once
#include "game2/motion/ti_mrpackage.h"

extern "C" {
void tiMotionSolveLocalMatrices(TiMRPackage *pkg);
void tiMotionSolveLocalMatricesOld(TiMRPackage *pkg);
void tiMotionSolveSkipNodes(TiMRPackage *pkg);
void tiMotionSolveSkipNodesOld(TiMRPackage *pkg);
void tiMtnBlendUpdateLocal(TiMRPackage *pkg);
void tiMotionUpdateGlobal(TiMRPackage *pkg);
}

// Until the solvers are built, stand-ins keep every node at its rest pose
// (unit local and global matrices) and count their calls, so the
// update's choice of path can be seen.
struct TiSolverCalls {
  u32 local, localOld, skip, skipOld, blend, global;
};
extern TiSolverCalls tiSolverCalls;
