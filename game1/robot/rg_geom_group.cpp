/*
 * Keeps lists of geometry elements, makes elements that belong to a list, and tests one list
 * against another. An element made here is allocated with a pointer back to its group, and its
 * destruct method uses that pointer to take it off the list when it is freed. Disposing of a group
 * therefore first unhooks the elements still listed. The group test feeds pairs to
 * RgGeomCollisionJob, reusing one argument record, and calls the no-hit callbacks only if the
 * whole run found no contact.
 */
#include "game1/robot/rg_geom_group.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_poly.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_vector.h"

namespace {

const char kFile[] = "../rg_geom_group.euc";

bool group_ok(const RgGeomGroup *g, int line) {
  if (g) return true;
  assert_prog("pGroup != NIL", kFile, line);
  return false;
}

// An element a group made: its kind's record, then the group.
template <typename T>
struct MadeByGroup {
  // Must stay first: the element's RgGeom pointer is cast back to MadeByGroup to reach m_pGroup.
  T m_inElm;
  RgGeomGroup *m_pGroup;
};

// Runs as the element's destruct method. T must be the kind the element was made as, because the
// offset of m_pGroup depends on the size of T. It only unlists the element and frees no memory.
template <typename T>
void destruct_made(RgGeom *pGeom) {
  if (!pGeom) {
    assert_prog("pGeom != NIL", kFile, __LINE__);
    return;
  }
  RgGeomGroup *g = ((MadeByGroup<T> *)pGeom)->m_pGroup;
  if (g) RgGeomGroupRemoveElm(g, pGeom);
}

void _DestructPointMadeByGroup(RgGeom *pGeom) { destruct_made<RgGeomPoint>(pGeom); }
void _DestructBallMadeByGroup(RgGeom *pGeom) { destruct_made<RgGeomBall>(pGeom); }
void _DestructRobotMadeByGroup(RgGeom *pGeom) { destruct_made<RgGeomRobot>(pGeom); }
void _DestructPolyMadeByGroup(RgGeom *pGeom) { destruct_made<RgGeomPoly>(pGeom); }
void _DestructTrayMadeByGroup(RgGeom *pGeom) { destruct_made<RgGeomTray>(pGeom); }
void _DestructPillarMadeByGroup(RgGeom *pGeom) { destruct_made<RgGeomPillar>(pGeom); }

// Allocates, initialises, hooks the remover, stores the group, lists the
// element and sets its parent, in that order.
template <typename T, typename Init>
T *create_made(RgGeomGroup *pGroup, void *pParent, Init init, RgGeomDestructFunc destruct, int line) {
  if (!group_ok(pGroup, line)) return nullptr;
  // The allocation covers the trailing group pointer too, so the block is larger than the kind's
  // own record. The line passed in is the caller's, so reports point at the public creator.
  auto *m = (MadeByGroup<T> *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(MadeByGroup<T>), kFile, line);
  if (!m) {
    assert_prog("pGeom != NIL", kFile, line);
    return nullptr;
  }
  // Init comes before the remover is hooked, so nothing it writes to the base record can replace
  // the hook.
  init(&m->m_inElm);
  RgGeom *g = (RgGeom *)&m->m_inElm;
  RgGeomSetDestructMethod(g, destruct);
  // Init sees only the inner element, so this is the first write to m_pGroup; the remover must not
  // run before it.
  m->m_pGroup = pGroup;
  RgGeomGroupAddElm(pGroup, g);
  RgGeomSetParent(g, pParent);
  return &m->m_inElm;
}

}  // namespace

RgGeomGroup *CreateRgGeomGroup(void) {
  auto *g = (RgGeomGroup *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgGeomGroup), kFile, __LINE__);
  // Doubles as the check for a failed allocation.
  if (!group_ok(g, __LINE__)) return nullptr;
  g->m_pList = CreateRgVector(128, kFile, __LINE__);
  if (!g->m_pList) {
    // Without its list a group is of no use to the other calls, so the half-made record is given
    // back before the failure is reported.
    RgHeapFree(InstanceOfRgHeap(), g, kFile, __LINE__);
    assert_prog("pGroup->m_pList != NIL", kFile, __LINE__);
    return nullptr;
  }
  return g;
}

// Frees the list and the group record, never the elements.
void DisposeRgGeomGroup(RgGeomGroup *pGroup) {
  if (!group_ok(pGroup, __LINE__)) return;
  const u32 n = RgVectorSize(pGroup->m_pList);
  for (u32 i = 0; i < n; ++i) {
    RgGeom *e = (RgGeom *)RgVectorIndex(pGroup->m_pList, i, kFile, __LINE__);
    // An element freed later would otherwise call its remover with a pointer to the freed group.
    // The hook is cleared for each listed element, however it came to be listed.
    if (e) RgGeomSetDestructMethod(e, nullptr);
  }
  DisposeRgVector(pGroup->m_pList, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pGroup, kFile, __LINE__);
}

// The lambda supplies the starting weight of 1.0, since create_made passes init the element alone.
RgGeomPoint *RgGeomGroupCreatePoint(RgGeomGroup *pGroup, void *pParent) {
  return create_made<RgGeomPoint>(
      pGroup, pParent, [](RgGeomPoint *p) { InitRgGeomPoint(p, 1.0f); }, _DestructPointMadeByGroup, __LINE__);
}

RgGeomBall *RgGeomGroupCreateBall(RgGeomGroup *pGroup, void *pParent) {
  return create_made<RgGeomBall>(
      pGroup, pParent, [](RgGeomBall *b) { InitRgGeomBall(b, 1.0f, 1.0f); }, _DestructBallMadeByGroup, __LINE__);
}

RgGeomRobot *RgGeomGroupCreateRobot(RgGeomGroup *pGroup, void *pParent) {
  return create_made<RgGeomRobot>(pGroup, pParent, InitRgGeomRobot, _DestructRobotMadeByGroup, __LINE__);
}

RgGeomPoly *RgGeomGroupCreatePoly(RgGeomGroup *pGroup, void *pParent, RgColiData *pData) {
  RgGeomPoly *p = create_made<RgGeomPoly>(pGroup, pParent, InitRgGeomPoly, _DestructPolyMadeByGroup, __LINE__);
  // The element is already listed by now, but its data is still null from InitRgGeomPoly, and the
  // poly queries answer 0 for that. Only the pointer is handed over.
  if (p) RgGeomPolySetColiData(p, pData);
  return p;
}

RgGeomTray *RgGeomGroupCreateTray(RgGeomGroup *pGroup, void *pParent) {
  return create_made<RgGeomTray>(pGroup, pParent, InitRgGeomTray, _DestructTrayMadeByGroup, __LINE__);
}

// The return type fits because RgGeomPillar is a typedef of RgGeomTray; the kind written by
// InitRgGeomPillar is what tells the two apart.
RgGeomTray *RgGeomGroupCreatePiller(RgGeomGroup *pGroup, void *pParent) {
  return create_made<RgGeomPillar>(pGroup, pParent, InitRgGeomPillar, _DestructPillarMadeByGroup, __LINE__);
}

void RgGeomGroupDisposeElm(RgGeomGroup *pGroup, RgGeom *pElm) {
  if (!group_ok(pGroup, __LINE__) || !pElm) return;
  // Unlisted before the free, so the list does not hold a dangling pointer even if the element has
  // no remover. For an element made here the remover then asks again, for something no longer
  // listed.
  RgGeomGroupRemoveElm(pGroup, pElm);
  RgGeomFree(pElm);
}

void RgGeomGroupAddElm(RgGeomGroup *pGroup, RgGeom *pElm) {
  if (!pGroup || !pElm) {
    assert_prog("pGroup != NIL && pElm != NIL", kFile, __LINE__);
    return;
  }
  // Index 0 is a valid find, hence the test against >= 0. The report does not stop the push below.
  if (RgVectorFind_sub(pGroup->m_pList, pElm, kFile, __LINE__) >= 0)
    assert_prog("RgVectorFind(pGroup->m_pList,pElm) < 0", kFile, __LINE__);
  RgVectorPush(pGroup->m_pList, pElm);
}

void RgGeomGroupRemoveElm(RgGeomGroup *pGroup, RgGeom *pElm) {
  if (!group_ok(pGroup, __LINE__) || !pElm) return;
  RgVectorRemove(pGroup->m_pList, pElm, kFile, __LINE__);
}

u32 RgGeomGroupGetSize(const RgGeomGroup *pGroup) {
  return group_ok(pGroup, __LINE__) ? RgVectorSize(pGroup->m_pList) : 0;
}

// The index is passed on as given; callers keep it below RgGeomGroupGetSize.
RgGeom *RgGeomGroupGetElm(const RgGeomGroup *pGroup, u32 uIndex) {
  if (!group_ok(pGroup, __LINE__)) return nullptr;
  return (RgGeom *)RgVectorIndex(pGroup->m_pList, uIndex, kFile, __LINE__);
}

void RgGeomGroupDebugDisp(RgGeomGroup *pGroup) { group_ok(pGroup, __LINE__); }

void InitRgGeomGroupColiArg(RgGeomGroupColiArg *pArg) {
  if (!pArg) {
    assert_prog("pArg != NIL", kFile, __LINE__);
    return;
  }
  *pArg = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// A missing group on either side ends the run quietly, without no-hit calls; only a null argument
// record is reported.
void RgGeomGroupCollision(RgGeomGroupColiArg *pArg) {
  if (!pArg) {
    assert_prog("pArg != NIL", kFile, __LINE__);
    return;
  }
  if (!pArg->m_pGroup1 || !pArg->m_pGroup2) return;
  RgGeomColiArg arg = {nullptr, pArg->m_pFunc1, nullptr, pArg->m_pFunc2};
  // Sizes taken once: callbacks only mark what they break.
  const u32 n1 = RgVectorSize(pArg->m_pGroup1->m_pList), n2 = RgVectorSize(pArg->m_pGroup2->m_pList);
  // These raw arrays stay in use through all the callbacks, so a callback must not add or remove
  // elements of either group.
  void **list1 = RgVectorGetArray(pArg->m_pGroup1->m_pList);
  void **list2 = RgVectorGetArray(pArg->m_pGroup2->m_pList);
  u32 hits = 0;
  // Group 1 runs fastest: with sizes 3 and 2 the pairs (i, j) go (0,0), (1,0), (2,0), (0,1) and so
  // on. Giving the same group for both sides would pair each element with itself and visit every
  // other pair twice, once in each order.
  for (u32 j = 0; j < n2; ++j) {
    for (u32 i = 0; i < n1; ++i) {
      arg.m_pGeomA = (RgGeom *)list1[i];
      arg.m_pGeomB = (RgGeom *)list2[j];
      if (RgGeomCollisionJob(&arg)) ++hits;
    }
  }
  // All or nothing: a single contact silences the no-hit callbacks for every element, even those
  // that touched nothing. An empty group gives no pairs and so no hits, and the other group's
  // elements are then all reported as not hit.
  if (hits > 0) return;
  if (pArg->m_pNoHitFunc1)
    for (u32 i = 0; i < n1; ++i) pArg->m_pNoHitFunc1((RgGeom *)list1[i], nullptr);
  if (pArg->m_pNoHitFunc2)
    for (u32 j = 0; j < n2; ++j) pArg->m_pNoHitFunc2((RgGeom *)list2[j], nullptr);
}
