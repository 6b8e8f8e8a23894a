/*
 * Holds the debug drawing hooks as empty calls, so callers need no condition around them, and
 * places a field point on the screen. The switch uwamonoDrawDisabled starts as off and gates
 * uwamonoSetPendingValue too, but not the projection.
 */
#include "game2/field/uwamono_debug.h"

#include "common/math/cur_matrix.h"
#include "game2/engine/studio.h"
#include "game2/field/uwamono.h"
#include "game2/render/transform.h"

u8 uwamonoDrawDisabled = 1;

namespace {

bool drawing() { return uwamonoDrawDisabled == 0; }

// The picture's top left corner (GS 1792, 1824) in the result's two-pixel
// steps: the projection gives 1/16 pixels, shifted down by 5.
constexpr s32 SCREEN_X0 = 896, SCREEN_Y0 = 912;

}  // namespace

// The hooks are calls with no visible effect.
void uwamonoDrawLine(const ZglVector *, const ZglVector *, u32) {}
void uwamonoDrawSegmentBox(const ZglVector *, const ZglVector *, u32) {}
void uwamonoDrawPointAxes(const ZglVector *) {}
void DispPillar(const ZglVector *, f32, f32, u32) {}
void uwamonoDrawFanEdge(const ZglVector *, f32) {}
void uwamonoDrawPointPath(const UwamonoRecord *) {}
void uwamonoDrawStateLinks(const UwamonoRecord *) {}
void uwamonoDrawLadder(const void *) {}
void uwamonoDrawPursuitDebug(const UwamonoRecord *) {}

void DispCollUwamono(void) {
  if (!drawing()) return;
  for (const UwamonoRecord &r : uwamonoRecords) {
    if (r.state != UWAMONO_MAP_OBJECT && r.state < 8) continue;
    const ZglVector &s = r.collisionSize;
    // A record with any zero extent has no volume and is passed over.
    if (s.x == 0 || s.y == 0 || s.z == 0 || r.collisionShape != 2) continue;
    DispPillar(&r.position, s.x, s.y, 0xFFFFFF);
  }
}

void uwamonoSetPendingValue(s32 *target, s32 value) {
  if (drawing() && target) *target = value;
}

s32 uwamonoProjectToScreen(const ZglVector *point, s32 out[2]) {
  const sCamera *camera = zglStudioSelectGetActiveCamera(0);
  s32 v[4];
  if (!camera || !point) {
    out[0] = out[1] = UWAMONO_OFF_SCREEN;
    return out[1];
  }
  // The projection works from shared matrix state, so the camera's matrix and viewport must be set
  // before the point is transformed.
  _CurMatrixSet(&camera->clipMatrix);
  _CurSetViewScaleTrans(&camera->viewportScale, &camera->viewportOffset);
  // Any result other than 0 is taken as clipped.
  if (_CurRotTransPersClipScreen(v, point) != 0) {
    out[0] = out[1] = UWAMONO_OFF_SCREEN;
  } else {
    // 1892 pixels arrive as 30272; shifted by 5 that is 946, less 896 gives 50, half of the 100
    // pixels from the left edge.
    out[0] = (v[0] >> 5) - SCREEN_X0;
    out[1] = (v[1] >> 5) - SCREEN_Y0;
  }
  return out[1];
}
