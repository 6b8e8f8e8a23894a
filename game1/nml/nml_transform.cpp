/*
 * Transforms points and matrices with one current matrix that lives in the emulated VU0 registers
 * instead of being passed as an argument. A caller loads it first, and the products and
 * projections that follow read whatever was loaded last. nml_cur_camera loads the screen scale and
 * offset along with it, which projection to the screen also needs. The depth and fog queries look
 * up a window's active camera and load its matrix themselves, so they replace the caller's current
 * matrix.
 */
#include "game1/nml/nml_transform.h"

#include <cmath>
#include <cstring>

#include "common/math/cur_matrix.h"
#include "game1/engine/math.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml_internal.h"
#include "platform/console/vu0.h"

namespace {

f32 (&vf)[32][4] = pc_vu0.vf;

constexpr int CUR = CMN_CUR;
constexpr int SCALE = CMN_CUR_SCALE;
constexpr int OFFSET = CMN_CUR_OFFSET;
constexpr int PROJECTED = 23;
constexpr int TRANSFORMED = CMN_CUR_TRANSFORMED;

inline f32 fin(f32 x) { return cmn_vu_fin(x); }
inline f32 recip(f32 d) { return cmn_vu_recip(d); }
inline f32 divide(f32 a, f32 b) { return cmn_vu_divide(a, b); }
inline void apply(f32 out[4], f32 x, f32 y, f32 z, f32 w) { cmn_cur_apply(out, x, y, z, w); }
inline void reset_vf0() { cmn_vu0_reset_vf0(); }

// A turn about y within a frame between these (radians, either way) is a jump.
constexpr f32 nonLinearCameraMinAngleY = 1.0471976f;  // pi / 3
constexpr f32 nonLinearCameraMaxAngleY = 5.2359877f;  // 5 pi / 3

}  // namespace

extern "C" {

void _CurSetMatrix(const ZglMatrix *m) { _CurMatrixSet(m); }

void _CurMatrixMul33norm(ZglMatrix *out, const ZglMatrix *l) {
  f32 v[3][3];
  for (int i = 0; i < 3; ++i) {
    f32 t[4];
    // A w of 0 keeps the current matrix's translation row out: the rows are turned as directions,
    // not moved as points.
    apply(t, l->m[i][0], l->m[i][1], l->m[i][2], 0.0f);
    f32 q = recip(std::sqrt(std::fabs(fin(fin(t[0] * t[0] + t[1] * t[1]) + t[2] * t[2]))));
    for (int k = 0; k < 3; ++k) v[i][k] = fin(t[k] * q);
  }
  // All of v is finished before out is written, so out may be the same matrix as l.
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) out->m[j][i] = v[i][j];
    out->m[j][3] = 0.0f;
  }
  reset_vf0();
}

u32 _CurRotTransPersClip(s32 out[4], const ZglVector *p) {
  // c points into the register file, so the transformed point stays in VF31 after the call.
  f32 *c = vf[TRANSFORMED];
  apply(c, p->x, p->y, p->z, 1.0f);
  // Taken from the homogeneous point, before the divide by w.
  const u32 flags = cmn_clip_flags(c);
  const f32 q = recip(c[3]);
  f32 s[3];
  for (int i = 0; i < 3; ++i) s[i] = fin(fin(fin(c[i] * q) * vf[SCALE][i]) + vf[OFFSET][i]);
  // Only x and y get the four fraction bits: 100.5 becomes 1608, while z is converted unscaled.
  out[0] = F2I(fin(s[0] * 16.0f));
  out[1] = F2I(fin(s[1] * 16.0f));
  out[2] = F2I(s[2]);
  out[3] = 0;
  // The integer words are copied bit for bit into the float register, not converted back.
  memcpy(vf[PROJECTED], out, 16);
  reset_vf0();
  return flags;
}

void _WeightToGlobalVec(ZglVector *out, const ZglMatrix *a, const ZglMatrix *b) {
  // The rigid inverse's translation: -t x transpose(R), so the point whose
  // image under b is the origin.
  const f32 *t = b->m[3];
  // Holds only while b is a rotation and a translation, since the transpose stands in for the
  // inverse.
  f32 o[3];
  for (int i = 0; i < 3; ++i) o[i] = -fin(fin(t[0] * b->m[i][0] + t[1] * b->m[i][1]) + t[2] * b->m[i][2]);
  for (int i = 0; i < 4; ++i)
    (&out->x)[i] = fin(fin(fin(a->m[0][i] * o[0] + a->m[1][i] * o[1]) + a->m[2][i] * o[2]) + a->m[3][i]);
}

f32 deapth_for_studio(s32 window, const ZglVector *position, f32 r) {
  sCamera *cam = zglStudioSelectGetActiveCamera(window);
  if (!cam) return 0.0f;
  nml_cur_camera(cam);
  s32 out[4];
  _CurRotTransPersClip(out, position);
  // out[2] is already an integer, so the fraction of z is lost before the multiply. With z 1000, r
  // 2 and a fov of pi / 2 the tangent is 1 and the result 2000.
  return divide(fin((f32)out[2] * r), std::tan(cam->fov * 0.5f));
}

u32 nmlModelGetFogParaStudio(const ZglVector *position, s32 window) {
  sCamera *cam = zglStudioSelectGetActiveCamera(window);
  if (!cam) return 255;
  // Loads the matrix alone; the screen scale and offset registers keep what they held.
  _CurSetMatrix(&cam->world_to_clip);
  const ZglVector *params = (nml::s_inLayout.flags & NML_F_LOCAL_FOG) ? &nml::s_inLayout.fog : &nml::s_inGblFogPara;
  ZglVector f;
  _CurRotTransPersFog(&f, position, params);
  return nml_f2u(f.w);
}

u32 nmlModelGetFogPara(const ZglVector *position) { return nmlModelGetFogParaStudio(position, nml::s_inLayout.window); }

s32 nmlModelAskNonLinearCamera(void) {
  using namespace nml;
  // 0 means not decided yet, 1 no jump, 2 a jump. The cameras are compared only at 0, so later
  // calls repeat the first answer until the value is set back to 0.
  if (s_nMainCameraWarp == 0) {
    sCamera *cam = zglStudioSelectGetActiveCamera(0);
    if (!cam) return 0;
    s_nMainCameraWarp = 1;
    // A wrapped angle is not mistaken for a jump: 3.1 to -3.1 differs by 6.2, which lies above the
    // upper limit and counts as a small turn.
    const f32 turn = std::fabs(cam->angles.y - s_inMainCameraAng.y);
    if (zglPointLength(&cam->position, &s_inMainCameraPos) >= 1.0f ||
        (turn > nonLinearCameraMinAngleY && turn < nonLinearCameraMaxAngleY))
      s_nMainCameraWarp = 2;
  }
  return s_nMainCameraWarp == 2;
}

void nmlModelGetGblPosition(ZglVector *out) {
  *out = nml::s_inGblPos;
  out->w = 1.0f;
}

}  // extern "C"

void nml_cur_get(ZglMatrix *out) { memcpy(out->m, vf[CUR], sizeof out->m); }

void nml_cur_camera(const sCamera *cam) {
  _CurSetMatrix(&cam->world_to_clip);
  memcpy(vf[SCALE], &cam->screen_scale, 16);
  memcpy(vf[OFFSET], &cam->screen_offset, 16);
}
