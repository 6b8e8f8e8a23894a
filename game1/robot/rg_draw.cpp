/*
 * Collects draw requests during a frame and plays them back by priority into one or two screen
 * studios. The studios and views live inside the single RgDraw record; a layout call fills them in
 * and points m_apStudio at those in use. RgDrawReq appends to a fixed queue, and RgDrawJob draws
 * it, runs the job hooks and empties it. View setters write to the engine camera, and
 * RgDrawStudioGetView copies the camera back into the view, so a change shows there only after the
 * next fetch.
 */
#include "game1/robot/rg_draw.h"

#include <cstring>

#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_light.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_draw.euc";

// Handed to the singleton registry, which needs a plain void pointer function to give the record
// back to its heap.
void _WrapperDestruct(void *p) { RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__); }

bool draw_ok(const RgDraw *d, int line) {
  if (d) return true;
  assert_prog("pDraw != NIL", kFile, line);
  return false;
}

bool view_ok(const RgDrawView *v, int line) {
  if (v) return true;
  assert_prog("pView != NIL", kFile, line);
  return false;
}

// The engine camera behind a screen view; none for the global studio.
sCamera *engine_camera(const RgDrawView *v) {
  // Callers treat null as "nothing to do", so the view setters have no effect on a view without a
  // screen studio.
  if (!v->m_pStudio || (v->m_pStudio->m_nID != 0 && v->m_pStudio->m_nID != 1)) return nullptr;
  return zglStudioSelectGetActiveCamera(v->m_pStudio->m_nID);
}

// Clears only the pointers and the mask. The records are stored inside RgDraw, so there is nothing
// to free, and make_studio fills them again.
void drop_studios(RgDraw *d) {
  d->m_apStudio[0] = d->m_apStudio[1] = nullptr;
  d->m_uStudioMask = 0;
}

// Screen studio `id` over the rectangle, on the engine camera of that studio.
void make_studio(RgDraw *d, s32 id, s32 x0, s32 y0, s32 x1, s32 y1) {
  // Checked before anything is written, so a missing camera leaves this studio's pointer null and
  // its mask bit clear.
  sCamera *cam = zglStudioSelectGetActiveCamera(id);
  if (!cam) {
    RgError("no engine camera for studio %d", kFile, __LINE__, (int)id);
    return;
  }
  RgDrawView *v = &d->m_inViewStore[id];
  ZrgUnitMatrix(&v->m_mView);
  ZrgUnitVector(&v->m_avVec[0]);
  ZrgUnitVector(&v->m_avVec[1]);
  v->m_anCode[0] = v->m_anCode[1] = 0;
  v->m_anRect[0] = x0, v->m_anRect[1] = y0, v->m_anRect[2] = x1, v->m_anRect[3] = y1;
  RgDrawStudio *s = &d->m_inStudioStore[id];
  *s = {id, d->m_afFog, v};
  // View and studio refer to each other: the view needs the studio's id to find its camera.
  v->m_pStudio = s;
  d->m_apStudio[id] = s;
  // One bit per screen: studio 0 alone gives 1, both give 3.
  d->m_uStudioMask |= 1u << id;
  zglCameraSetWindow(cam, x0, y0, x1, y1);
}

// Scans the whole queue once per priority, so requests of equal priority keep the order they were
// queued in. A priority outside 0 to 6 matches no scan and is not drawn. The queue is left intact,
// which lets the fade draw it several times.
void draw_pass(RgDraw *d) {
  for (s32 pri = 0; pri < (s32)RG_DRAW_PRIORITIES; ++pri)
    for (u32 i = 0; i < d->m_uReqNum; ++i) {
      const RgDrawReqEntry &r = d->m_aReq[i];
      if (r.m_nPriority != pri || !r.m_pHandler) continue;
      switch (r.m_nDrawID) {
        case 0:
        case 1:
          if (d->m_apStudio[r.m_nDrawID])
            r.m_pHandler(r.m_pObject, d->m_apStudio[r.m_nDrawID]);
          else
            RgWarn("no studio %d for the request", kFile, __LINE__, (int)r.m_nDrawID);
          break;
        // Draws once in each screen that exists, so twice in the split layout.
        case -2:
          for (RgDrawStudio *s : d->m_apStudio)
            if (s) r.m_pHandler(r.m_pObject, s);
          break;
        // Draws once with the global studio, however many screens there are, but not when there
        // are none. That studio has no view, so the handler must not ask for one.
        case -1:
          if (d->m_uStudioMask) r.m_pHandler(r.m_pObject, &d->m_inGlobal);
          break;
        default: RgError("unknown draw id %d", kFile, __LINE__, (int)r.m_nDrawID); break;
      }
    }
}

}  // namespace

// Creates the record on first use and registers it, so later calls return the same one. It starts
// active with the full-screen layout; the result is null if allocation fails.
RgDraw *InstanceOfRgDraw(void) {
  if (void *p = RgSingletonIDGet(RG_SID_DRAW_SYSTEM)) return static_cast<RgDraw *>(p);
  auto *d = (RgDraw *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDraw), kFile, __LINE__);
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->m_bActive = 1;
  static const f32 kFog[7] = {50.0f, 250.0f, 0.0f, 1.0f, 0, 0, 0};
  memcpy(d->m_afFog, kFog, sizeof kFog);
  // All studios point at this one fog array, so a change through RgDrawSetGlobalFog reaches them
  // without a rebuild.
  d->m_inGlobal = {-1, d->m_afFog, nullptr};
  RgSingletonIDEntry(RG_SID_DRAW_SYSTEM, d, _WrapperDestruct);
  RgDrawCreateDrawStudioFullScreen(d);
  return d;
}

void RgDrawCreateDrawStudioFullScreen(RgDraw *pDraw) {
  if (!draw_ok(pDraw, __LINE__)) return;
  drop_studios(pDraw);
  make_studio(pDraw, 0, 0, 0, 512, 448);
  nmlModelUseSubWindow(0, 2);
  // Also resets sub-window 1, which the split layout turns on.
  for (s32 w = 1; w < 4; ++w) nmlModelUseSubWindow(w, 0);
}

// Splits the 512 wide screen at x = 256. Old studios are dropped first, so if a camera is missing
// no pointer from the earlier layout remains.
void RgDrawCreateDrawStudioDouble(RgDraw *pDraw) {
  if (!draw_ok(pDraw, __LINE__)) return;
  drop_studios(pDraw);
  make_studio(pDraw, 0, 0, 0, 256, 448);
  make_studio(pDraw, 1, 256, 0, 512, 448);
  nmlModelUseSubWindow(0, 2);
  nmlModelUseSubWindow(1, 2);
  nmlModelUseSubWindow(2, 0);
  nmlModelUseSubWindow(3, 0);
}

// Index -1 gives null without a report, while other unknown ids are reported. Even 0 or 1 can give
// null when the layout lacks that screen.
RgDrawStudio *RgDrawGetStudio(RgDraw *pDraw, s32 nIndex) {
  if (!draw_ok(pDraw, __LINE__) || nIndex == -1) return nullptr;
  if (nIndex != 0 && nIndex != 1) {
    RgError("unknown studio id %d", kFile, __LINE__, (int)nIndex);
    return nullptr;
  }
  return pDraw->m_apStudio[nIndex];
}

void RgDrawGetGlobalFog(const RgDraw *pDraw, f32 *pFog) {
  if (!draw_ok(pDraw, __LINE__)) return;
  if (!pFog) {
    assert_prog("pFog != NIL", kFile, __LINE__);
    return;
  }
  // Copies all seven values, so the caller's array must have room for seven floats.
  memcpy(pFog, pDraw->m_afFog, sizeof pDraw->m_afFog);
}

void RgDrawSetGlobalFog(RgDraw *pDraw, const f32 *pFog) {
  if (!draw_ok(pDraw, __LINE__)) return;
  if (!pFog) {
    assert_prog("pFog != NIL", kFile, __LINE__);
    return;
  }
  memcpy(pDraw->m_afFog, pFog, sizeof pDraw->m_afFog);
}

RgDrawView *RgDrawStudioGetView(RgDrawStudio *pStudio) {
  if (!pStudio) {
    assert_prog("pStudio != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pStudio->m_pView) {
    assert_prog("pStudio->m_pView != NIL", kFile, __LINE__);
    return nullptr;
  }
  RgDrawView *v = pStudio->m_pView;
  // Refreshes the stored view in place from the live camera. If the camera is gone, the values of
  // the last fetch are returned unchanged.
  if (pStudio->m_nID == 0 || pStudio->m_nID == 1)
    if (const sCamera *cam = zglStudioSelectGetActiveCamera(pStudio->m_nID)) {
      // Raw byte copies between engine and robot-game types: the matrix and vectors must keep the
      // same layout on both sides.
      memcpy(&v->m_mView, &cam->world_to_clip, sizeof v->m_mView);
      memcpy(&v->m_avVec[0], &cam->position, sizeof(ZrgVector));
      memcpy(&v->m_avVec[1], &cam->angles, sizeof(ZrgVector));
      memcpy(&v->m_vScale, &cam->screen_scale, sizeof(ZrgVector));
      memcpy(&v->m_vOffset, &cam->screen_offset, sizeof(ZrgVector));
      v->m_anCode[0] = pStudio->m_nID == 0 ? 5 : 7;
      v->m_anCode[1] = pStudio->m_nID == 0 ? 6 : 8;
    }
  return v;
}

// Resets the engine camera to the origin with no rotation; the view record itself is not touched.
void RgDrawViewInit(RgDrawView *pView) {
  if (!view_ok(pView, __LINE__)) return;
  sCamera *cam = engine_camera(pView);
  if (!cam) return;
  cam->mode = 4;
  cam->fov = 0.6981317f;
  cam->angles.x = cam->angles.y = cam->angles.z = 0.0f;
  cam->position = {0.0f, 0.0f, 0.0f, 1.0f};
}

void RgDrawViewSetPosition(RgDrawView *pView, const ZrgVector *pPos) {
  if (!view_ok(pView, __LINE__) || !pPos) return;
  if (sCamera *cam = engine_camera(pView)) cam->position = {pPos->x, pPos->y, pPos->z, pPos->w};
}

void RgDrawViewSetRotateX(RgDrawView *pView, f32 fRot) {
  if (!view_ok(pView, __LINE__)) return;
  if (sCamera *cam = engine_camera(pView)) cam->angles.x = fRot;
}
void RgDrawViewSetRotateY(RgDrawView *pView, f32 fRot) {
  if (!view_ok(pView, __LINE__)) return;
  if (sCamera *cam = engine_camera(pView)) cam->angles.y = fRot;
}
void RgDrawViewSetRotateZ(RgDrawView *pView, f32 fRot) {
  if (!view_ok(pView, __LINE__)) return;
  if (sCamera *cam = engine_camera(pView)) cam->angles.z = fRot;
}

// Tests the point against two plane matrices and returns 1 only if x and y of both results lie
// below -fMargin. A larger margin is therefore stricter: with 10, a result of -12 passes and -8
// fails. Without a camera the answer is 0.
int RgDrawViewIsPointInView(const RgDrawView *pView, const ZrgVector *pPoint, f32 fMargin) {
  if (!view_ok(pView, __LINE__) || !pPoint) return 0;
  const sCamera *cam = engine_camera(pView);
  if (!cam) return 0;
  // w is set to 1 so that the translation part of the matrices applies, whatever w the caller's
  // point has.
  const ZrgVector p = {pPoint->x, pPoint->y, pPoint->z, 1.0f};
  for (int k = 0; k < 2; ++k) {
    ZrgVector d;
    ZrgApplyVector(&d, (const ZrgMatrix *)&cam->plane_matrices[k], &p);
    // Written as a negated "less than" so that a NaN also counts as outside.
    if (!(d.x < -fMargin) || !(d.y < -fMargin)) return 0;
  }
  return 1;
}

void RgDrawViewGetScreenRect(const RgDrawView *pView, s32 *pRect) {
  if (!view_ok(pView, __LINE__) || !pRect) return;
  memcpy(pRect, pView->m_anRect, sizeof pView->m_anRect);
}

void RgDrawReq(RgDraw *pDraw, void *pObject, RgDrawHandler pHandler, RgDrawJobHandler pJob, s32 nPriority,
               s32 nDrawID) {
  if (!draw_ok(pDraw, __LINE__)) return;
  // Tested before the append, so the highest index written is 127.
  if (!(pDraw->m_uReqNum < REQ_CAPA)) {
    assert_prog("pDraw->m_uReqNum < REQ_CAPA", kFile, __LINE__);
    return;
  }
  if (!pObject || !pHandler) assert_prog("pObject != NIL && pHandler != NIL", kFile, __LINE__);
  pDraw->m_aReq[pDraw->m_uReqNum++] = {pObject, pHandler, pJob, nPriority, nDrawID};
}

// Ends the frame. The order matters: hooks run after all drawing, so an object can release there
// what its handler needed, and the queue is emptied last.
void RgDrawJob(RgDraw *pDraw) {
  if (!draw_ok(pDraw, __LINE__)) return;
  RgLight *light = InstanceOfGlobalLight();
  // The studio is selected before its light set is asked for, since zglStudioGetLight takes no id.
  zglStudioChange(0);
  sLightSet *set = nullptr;
  zglStudioGetLight(&set);
  if (light && set) set->ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  if (pDraw->m_bActive) draw_pass(pDraw);
  // Hooks run even when drawing is inactive, and also for requests that no studio drew, so
  // clean-up does not depend on being visible.
  for (u32 i = 0; i < pDraw->m_uReqNum; ++i)
    if (pDraw->m_aReq[i].m_pJob) pDraw->m_aReq[i].m_pJob(pDraw->m_aReq[i].m_pObject);
  // Requests last one frame; an object that stays on screen must queue itself again.
  pDraw->m_uReqNum = 0;
}

void RgDrawFadeOut(RgDraw *pDraw) { draw_ok(pDraw, __LINE__); }

// Blocks the caller until done, sleeping after each pass. Starting from 0 the count goes 20, 40,
// 60, which makes three passes before it exceeds 49.
void RgDrawFadeIn(RgDraw *pDraw) {
  if (!draw_ok(pDraw, __LINE__) || !pDraw->m_bActive) return;
  // Counted up: the step down the fade describes would never reach its end.
  while (pDraw->m_nFadeCount <= 49) {
    pDraw->m_nFadeCount += 20;
    if (pDraw->m_nFadeCount >= 0) draw_pass(pDraw);
    ZrgSleep();
  }
  // From here RgDrawJob only runs hooks and empties the queue, and another call to this function
  // returns at once.
  pDraw->m_bActive = 0;
}
