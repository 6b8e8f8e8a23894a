#include "game1/actors/hair.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/jnt_internal.h"
#include "game1/actors/look.h"
#include "game1/actors/wind.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/scalar.h"
#include "game1/stage/undu.h"

extern "C" {

#define HP(g, k, sx, sy, sz, f) {g, k, {0, 0}, {sx, sy, sz}, 0, f, {0, 0, 0}}
const ExmHairPara hairpara[EXM_HAIR_TYPES] = {
    HP(0.02f, 1.0f, 0.9f, 0.9f, 0.9f, 0.5f),     // 0
    HP(0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 100.0f),    // 1
    HP(0.02f, 1.0f, 0.9f, 0.9f, 0.9f, 0.5f),     // 2
    HP(0.03f, 1.0f, 0.7f, 0.7f, 0.7f, 0.6f),     // 3
    HP(0.02f, 1.0f, 0.9f, 0.9f, 0.9f, 0.3f),     // 4
    HP(0.01f, 0.9f, 0.9f, 1.0f, 0.9f, 0.7f),     // 5
    HP(0.01f, 0.9f, 0.9f, 1.0f, 0.9f, 1.2f),     // 6
    HP(0.01f, 0.9f, 0.5f, 0.5f, 0.5f, 2.0f),     // 7
    HP(0.0f, 0.8f, 0.5f, 0.5f, 0.5f, 1.0f),      // 8
    HP(0.0f, 1.0f, 0.8f, 0.8f, 0.8f, 1.7f),      // 9
    HP(0.03f, 1.0f, 0.9f, 0.9f, 0.9f, 2.0f),     // 10
    HP(0.05f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f),     // 11
    HP(0.05f, 1.0f, 0.2f, 0.2f, 0.2f, 0.5f),     // 12
    HP(0.04f, 0.9f, 0.7f, 0.7f, 0.7f, 0.2f),     // 13
    HP(0.05f, 1.0f, 0.5f, 0.5f, 0.5f, 0.1f),     // 14
    HP(0.5f, 1.0f, 0.9f, 0.9f, 0.9f, 1.0f),      // 15
    HP(0.01f, 0.8f, 0.2f, 0.2f, 0.2f, 1.0f),     // 16
    HP(0.0f, 0.9f, 0.9f, 0.9f, 0.9f, 0.3f),      // 17
    HP(0.05f, 0.8f, 0.75f, 0.75f, 0.75f, 0.5f),  // 18
    HP(0.0f, 0.8f, 0.95f, 0.95f, 0.95f, 2.0f),   // 19
    HP(0.05f, 0.1f, 0.0f, 0.0f, 0.0f, 0.5f),     // 20
    HP(0.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.5f),     // 21
};
#undef HP

#define COL(j, k, x, y, z, r) {j, k, {0}, {x, y, z}, r, {0, 0, 0}, 0}
const ExmCollision humancol[3] = {COL(48, 1, 0.01f, -0.07f, 0.0f, 0.1f), COL(42, 4, 0.05f, 0.15f, 0.0f, 0.3f),
                                  COL(0, 0, 0, 0, 0, 0)};
const ExmCollision offcol[2] = {COL(42, 4, 0.05f, 0.18f, 0.0f, 0.3f), COL(0, 0, 0, 0, 0, 0)};
const ExmCollision robotcol[2] = {COL(39, 4, 0.08f, -0.2f, 0.0f, 0.4f), COL(0, 0, 0, 0, 0, 0)};
#undef COL

ExmHairType htypebuf[EXM_HTYPE_PAIRS];
s32 ibuf;
const ExmCollision *collibuf;
f32 skirtColliSize = 1.0f, skirtColliSizeB = 1.0f, skirtColliSizeS = 1.0f, skirtColliFootRad = 0.05f;
s32 rootBorn;
const f32 exmHairAnDSize[4] = {0.0f, 0.0985f, 0.1285f, 0.1985f};

}  // extern "C"

namespace {

constexpr int SET_MAX = 64;  // shapes a set may hold before its end is missing
constexpr f32 PI = 3.14159265f;

// Fixed joints the simulation reads from the body.
constexpr int J_PELVIS = 11, J_WAIST = 13, J_WAIST_B = 14, J_CHEST = 39, J_SPINE = 36, J_HEAD = 48;

// A family of skeleton names: the first letter, its collision set, the skirt
// scales and whether its chains take the per-chain table.
struct Family {
  char letter;
  const ExmCollision *set;
  f32 size, size_b, size_s, foot;
  bool table;
};
const Family families[] = {
    {'P', humancol, 0.8f, 1.0f, 1.0f, 0.05f, true},
    {'O', offcol, 1.0f, 1.0f, 1.0f, 0.05f, false},
    {'R', robotcol, 1.0f, 1.0f, 1.0f, 0.05f, false},
};

// Per-chain settings of a family by the chain start's index.
struct ChainRow {
  char letter;
  s16 start;
  s32 type;
  u32 flags;
};
const ChainRow chain_rows[] = {
    {'P', 74, 16, 0x4400}, {'P', 79, 16, 0x0C00}, {'P', 84, 8, 0},  {'P', 87, 5, 0},
    {'P', 91, 5, 0},       {'P', 95, 7, 0},       {'P', 100, 7, 0},
};

struct Settings {
  const ExmHairPara *para;
  u32 flags;
  const ExmCollision *set;
};

int total(const JntWork &w) { return jnt_total(&w); }
bool has(const JntWork &w, int j) { return j >= 0 && j < total(w) && w.block; }
ZglMatrix &slot(JntWork &w, int j) { return w.block[j]; }
ZglVector trans(const ZglMatrix &m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f}; }
ZglVector sub(const ZglVector &a, const ZglVector &b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
f32 len(const ZglVector &v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }
f32 len_xz(f32 x, f32 z) { return sqrtf(x * x + z * z); }

char name_letter(const JntWork &w) {
  if (!w.name) return 0;
  const char c = w.name[0];
  return (c >= 'A' && c <= 'Z') ? c : 0;
}

Settings chain_settings(JntWork &w) {
  Settings s = {&hairpara[0], 0, nullptr};
  const s32 first = htypebuf[0].type;
  if (first == EXM_TYPE_NONE) return s;
  if (first == EXM_TYPE_TABLE) {
    const char letter = name_letter(w);
    for (const ChainRow &r : chain_rows)
      if (r.letter == letter && r.start == w.chain_start) {
        s.para = &hairpara[r.type];
        s.flags = r.flags;
      }
    s.set = collibuf;
    return s;
  }
  // Past the pairs, or a type with no row: type 0 without collisions.
  if (ibuf < 0 || ibuf >= EXM_HTYPE_PAIRS) return s;
  const ExmHairType t = htypebuf[ibuf++];
  if (t.type < 0 || t.type >= EXM_HAIR_TYPES) return s;
  s.para = &hairpara[t.type];
  s.flags = t.flags;
  s.set = collibuf;
  return s;
}

// Which shapes a chain tests.
bool shape_applies(s16 kind, u32 flags) {
  if (flags & EXM_C_TWIST) return kind == 4;
  if (flags & EXM_C_KIND6) return kind == 6;
  if (flags & EXM_C_KIND7) return kind == 7;
  if (kind == 5) return flags & EXM_C_KIND5;
  return kind >= 1 && kind <= 3;
}

ZglVector shape_point(JntWork &w, int j, const f32 *off) {
  ZglMatrix m = slot(w, j);
  MATRIX_translate4s(&m, off[0], off[1], off[2]);
  return trans(m);
}

// Sum of the pushes of the shapes that hold p; false when none pushed.
bool collide(JntWork &w, const ExmCollision *set, u32 flags, const ZglVector &p, f32 axis_scale, ZglVector *push) {
  ZglVector sum = {0, 0, 0, 0};
  int pushed = 0;
  for (int n = 0; n < SET_MAX && set[n].kind != 0; ++n) {
    const ExmCollision &c = set[n];
    if (!shape_applies(c.kind, flags) || !has(w, c.joint)) continue;
    ZglVector centre = shape_point(w, c.joint, c.offset0);
    f32 r = c.radius0 * axis_scale;
    if (c.kind == 2) {
      const ZglVector b = shape_point(w, c.joint, c.offset1);
      const ZglVector ab = sub(b, centre);
      const f32 ll = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
      if (ll <= 0.0f) continue;
      const ZglVector ap = sub(p, centre);
      const f32 t = (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / ll;
      if (t <= -0.1f || t >= 1.1f) continue;
      r = (c.radius0 + (c.radius1 - c.radius0) * t) * axis_scale;
      if (t <= 0.0f) r *= (t + 0.1f) * 10.0f;
      if (t >= 1.0f) r *= (1.1f - t) * 10.0f;
      centre = {centre.x + ab.x * t, centre.y + ab.y * t, centre.z + ab.z * t, 1.0f};
    }
    const ZglVector d = sub(p, centre);
    const f32 dist = len(d);
    if (dist <= 0.0f) continue;
    const bool inside = dist < r;
    if (c.kind == 3 ? inside : !inside) continue;
    const f32 k = r / dist - 1.0f;
    sum.x += d.x * k, sum.y += d.y * k, sum.z += d.z * k;
    ++pushed;
  }
  if (!pushed) return false;
  *push = {sum.x / pushed, sum.y / pushed, sum.z / pushed, 0.0f};
  return true;
}

void skirt_tests(JntWork &w, ZglVector *p, const ZglVector &parent, u32 flags) {
  int pairs[4], n = 0;
  if (flags & EXM_C_LEGS_45) {
    pairs[n++] = 4, pairs[n++] = 5;
  } else if (flags & EXM_C_LEGS_67) {
    pairs[n++] = 6, pairs[n++] = 7;
  } else {
    pairs[n++] = 0, pairs[n++] = 1;
    if (flags & EXM_C_LEGS_23) pairs[n++] = 2, pairs[n++] = 3;
  }
  for (int k = 0; k < n; ++k) {
    rootBorn = pairs[k];
    CheckSkirtCollisionSub(&w, p, &parent, flags);
  }
}

// The ground under the chain, in the actor's model space, lifted by 0.07.
bool ground_height(JntWork &w, f32 *h) {
  const sActor *a = w.actor;
  if (a && a->ground.height != UNDU_NO_GROUND) {
    *h = a->ground.height - a->position.y + 0.07f;
    return true;
  }
  sUnduParam q;
  UnduParamInit(&q);
  ZglVector at = trans(w.world);
  const f32 g = UnduCheck(&at, nullptr, &q);
  if (g == UNDU_NO_GROUND) return false;
  *h = g - w.world.m[3][1] + 0.07f;
  return true;
}

void coat(JntWork &w, ZglVector *p, int i) {
  if (has(w, 74 + i)) {
    const ZglVector anchor = trans(slot(w, 74 + i));
    AdjustCoatWidth(p, &anchor, 0.25f);
  }
  const int body = w.chain_start == 91 ? 80 + i : (w.chain_start == 96 ? 86 + i : -1);
  if (body < 0) return;
  const int last = i > 3 ? body + 1 : body;
  if (!has(w, last)) return;
  for (int j = body; j <= last; ++j) {
    ZglVector q = trans(slot(w, j));
    AdjustCoatWidth(&q, p, i > 3 ? 0.1985f : exmHairAnDSize[i]);
    slot(w, j).m[3][0] = q.x, slot(w, j).m[3][1] = q.y, slot(w, j).m[3][2] = q.z;
  }
}

void simulate(JntWork &w) {
  const int n = w.chain_len;
  const int c = w.chain_start;
  if (n < 1 || !w.block || c + n >= total(w)) return;
  const Settings st = chain_settings(w);
  const ExmHairPara &hp = *st.para;
  sActor *A = w.actor;

  ZglVector F = {0, 0, 0, 0};
  if (A && (A->follow_flags & 1u) && A->follow_state[3] > 0.0f && has(w, J_WAIST)) {
    ZglMatrix m = slot(w, J_WAIST);
    const ZglVector t0 = trans(m);
    MATRIX_translate4s(&m, 0.0f, 1.0f, 0.0f);
    const f32 k = A->follow_state[3];
    F = {(m.m[3][0] - t0.x) * k, (m.m[3][1] - t0.y) * k, (m.m[3][2] - t0.z) * k, 0.0f};
  }

  // Last frame's matrices of the chain before this frame overwrites them.
  const ZglMatrix *prev_src = (A && A->recorded) ? A->recorded : w.block;
  ZglMatrix prev[JNT_CHAIN_MAX + 1];
  for (int k = 0; k <= n; ++k) prev[k] = prev_src[c + k];

  CUR_MATRIX_Set(&w.chain_base);
  CUR_MATRIX_Txyz4s(&w.chain[0].trans);
  CUR_MATRIX_Rzyx4s(&w.chain[0].rot.x);
  CUR_MATRIX_Get(&slot(w, c + 1));
  EXM_ResetWave();

  f32 ground = 0.0f;
  const bool ground_on = !(w.flags & JNT_F_CLIPPED) && ground_height(w, &ground);

  for (int i = 1; i < n; ++i) {
    const int j = c + i + 1;
    const ZglMatrix &parent = slot(w, c + i);
    ZglVector p = trans(prev[i + 1]);
    if (w.flags & JNT_F_MOTION) {
      // Carried with the parent from last frame's place to this frame's.
      ZglMatrix pp, pj, cur, inv, rel, now;
      MATRIX_convert4(&pp, &prev[i]);
      MATRIX_convert4(&pj, &prev[i + 1]);
      MATRIX_convert4(&cur, &parent);
      zglMatrixInverse(&inv, &pp);
      zglMatrixMul(&rel, &inv, &pj);  // the joint acts first
      zglMatrixMul(&now, &cur, &rel);
      p = trans(now);
    }
    ZglMatrix R;
    if (w.flags & 0x8u) {
      R = prev[i + 1];
    } else {
      CUR_MATRIX_Set(&parent);
      CUR_MATRIX_Txyz4s(&w.chain[i].trans);
      CUR_MATRIX_Rzyx4s(&w.chain[i].rot.x);
      CUR_MATRIX_Get(&R);
    }
    if (!(w.anim_flags & 0x200000u)) p.y -= hp.gravity;
    if (!(w.anim_flags & 0x100000u)) EXM_GetWindPower(&p, &w, &p);

    const f32 P = hp.falloff / ((f32)(i - 1) + hp.falloff);
    const f32 Q = 0.3f * (f32)i + 0.4f;
    const ZglVector base = {p.x + F.x * Q, p.y + F.y * Q, p.z + F.z * Q, 1.0f};
    p.x = base.x + (R.m[3][0] - base.x) * hp.stiffness[0] * P;
    p.y = base.y + (R.m[3][1] - base.y) * hp.stiffness[1] * P;
    p.z = base.z + (R.m[3][2] - base.z) * hp.stiffness[2] * P;

    if (st.flags & EXM_C_COAT) coat(w, &p, i);
    if (ground_on && p.y < ground) p.y = ground;

    const ZglVector pt = trans(parent);
    const ZglVector d = sub(p, pt);
    const f32 r = len(d);
    if (r != 0.0f) {
      const f32 rest = len(w.chain[i].trans);
      const f32 k = hp.length / r;
      p.x += d.x * k * (rest * R.m[0][3] - r);
      p.y += d.y * k * (rest * R.m[1][3] - r);
      p.z += d.z * k * (rest * R.m[2][3] - r);
    } else {
      p.y -= hp.gravity;
    }

    const ZglVector before = trans(prev[i + 1]);
    if (st.flags & EXM_C_SKIRT) {
      skirt_tests(w, &p, pt, st.flags);
    } else if (st.set) {
      ZglVector push;
      if (collide(w, st.set, st.flags, p, R.m[0][3], &push)) {
        p.x = (p.x - before.x) * 0.9f + push.x + before.x;
        p.y += push.y;
        p.z = (p.z - before.z) * 0.9f + push.z + before.z;
      }
    }
    R.m[3][0] = p.x, R.m[3][1] = p.y, R.m[3][2] = p.z;
    slot(w, j) = R;
  }

  f32 twist = 0.0f;
  if ((st.flags & EXM_C_TWIST) && has(w, J_CHEST) && has(w, J_HEAD)) {
    const ZglMatrix &z = slot(w, J_CHEST), &x = slot(w, J_HEAD);
    ZglVector a = {z.m[2][0], 0.0001f, z.m[2][2], 0.0f}, b = {x.m[0][0], 0.0001f, x.m[0][2], 0.0f};
    zglVectorNormal(&a, &a);
    zglVectorNormal(&b, &b);
    twist = zglAsin(a.x * b.x + a.y * b.y + a.z * b.z) / (f32)n;
  }

  for (int i = 1; i < n; ++i) {
    ZglMatrix &m = slot(w, c + i);
    const ZglVector g = sub(trans(slot(w, c + i + 1)), trans(m));
    // In the joint's own (unit) axes.
    const ZglVector d = {g.x * m.m[0][0] + g.y * m.m[0][1] + g.z * m.m[0][2],
                         g.x * m.m[1][0] + g.y * m.m[1][1] + g.z * m.m[1][2],
                         g.x * m.m[2][0] + g.y * m.m[2][1] + g.z * m.m[2][2], 0.0f};
    const f32 angles[3] = {-zglAtan2(-d.y, d.x), -zglAtan2(d.z, len_xz(d.x, d.y)), (f32)i * twist};
    CUR_MATRIX_Set(&m);
    CUR_MATRIX_Rzyx4s(angles);
    CUR_MATRIX_Get(&m);
  }
}

}  // namespace

extern "C" {

void EXM_InitMovedHair(sActor *a) {
  if (!a) return;
  a->follow_flags = 2;
  a->follow_gain = 0.5f;
  for (f32 &v : a->follow_state) v = 0.0f;
}

void EXM_OnMovedHair(sActor *a) {
  if (a) a->follow_flags = 2;
}

void EXM_OffMovedHair(sActor *a) {
  if (a) a->follow_flags = 0;
}

void EXM_SetDelayMovedHair(sActor *a, f32 gain) {
  if (a) a->follow_gain = gain;
}

void AdjustCoatWidth(ZglVector *p, const ZglVector *anchor, f32 width) {
  const ZglVector d = sub(*p, *anchor);
  const f32 l = len(d);
  if (l <= 0.0f) return;
  const f32 k = width / l;
  const ZglVector t = {anchor->x + d.x * k, anchor->y + d.y * k, anchor->z + d.z * k, 1.0f};
  p->x = (p->x + t.x) * 0.5f;
  p->y = (p->y + t.y) * 0.5f;
  p->z = (p->z + t.z) * 0.5f;
}

void EXM_PresetHair(JntWork *w) {
  ibuf = 0;
  memset(htypebuf, 0, sizeof htypebuf);
  htypebuf[0].type = EXM_TYPE_NONE;
  collibuf = nullptr;
  skirtColliSize = skirtColliSizeB = skirtColliSizeS = 1.0f;
  skirtColliFootRad = 0.05f;
  const char letter = name_letter(*w);
  for (const Family &f : families) {
    if (f.letter != letter) continue;
    collibuf = f.set;
    skirtColliSize = f.size, skirtColliSizeB = f.size_b, skirtColliSizeS = f.size_s;
    skirtColliFootRad = f.foot;
    // A family without per-chain rows of its own: every chain type 0.
    htypebuf[0].type = f.table ? EXM_TYPE_TABLE : 0;
  }
}

JntElement *EXM_CalcExMotion(JntWork *wp, JntElement *e) {
  JntWork &w = *wp;
  const int i = w.counter++;
  if (!w.block || i >= total(w)) return e + 1;
  switch (e->type) {
    case JNT_BONE:
      if (w.chain_len < JNT_CHAIN_MAX) {
        JntChainEntry &c = w.chain[w.chain_len++];
        c.trans = {e->trans[0], e->trans[1], e->trans[2], 1.0f};
        c.rot = {e->rot[0], e->rot[1], e->rot[2], 1.0f};
      }
      break;
    case JNT_CHAIN_START: {
      const ZglMatrix *parent = e->parent < i ? &slot(w, e->parent) : &jnt_identity4s;
      CUR_MATRIX_Set(parent);
      const ZglVector t = {e->trans[0], e->trans[1], e->trans[2], 1.0f};
      CUR_MATRIX_Txyz4s(&t);
      CUR_MATRIX_Rzyx4s(e->rot);
      CUR_MATRIX_Get(&w.chain_base);
      slot(w, i) = w.chain_base;
      w.chain_start = (s16)i;
      w.chain_len = 0;
      break;
    }
    case JNT_CHAIN_END:
      if (w.chain_len < JNT_CHAIN_MAX) {
        JntChainEntry &c = w.chain[w.chain_len++];
        c.trans = {e->trans[0], e->trans[1], e->trans[2], 1.0f};
        c.rot = {e->rot[0], e->rot[1], e->rot[2], 1.0f};
      }
      simulate(w);
      w.chain_len = 0;
      break;
    default:
      break;
  }
  return e + 1;
}

void CheckSkirtCollisionSub(JntWork *wp, ZglVector *p, const ZglVector *m, u32 flags) {
  JntWork &w = *wp;
  if (rootBorn < 0 || rootBorn > 7) return;
  static const int legs[8][4] = {{16, 17, 26, 27}, {16, 20, 26, 30}, {54, 56, 66, 68}, {54, 60, 66, 72},
                                 {16, 17, 29, 30}, {16, 20, 29, 33}, {16, 18, 26, 28}, {16, 20, 26, 30}};
  const int *L = legs[rootBorn];
  const bool b14 = flags & EXM_C_LEGS_67;
  const int axis_joint = b14 ? J_WAIST_B : J_SPINE;
  for (int k = 0; k < 4; ++k)
    if (!has(w, L[k])) return;
  if (!has(w, J_PELVIS) || !has(w, J_WAIST) || !has(w, J_WAIST_B) || !has(w, J_SPINE)) return;

  f32 c, a, b;
  if (flags & EXM_C_DIR_800) {
    if (flags & EXM_C_DIR_1000)
      c = 3 * PI / 4, a = b = 0.7f;
    else if (flags & EXM_C_DIR_2000)
      c = 5 * PI / 4, a = b = 0.7f;
    else
      c = PI, a = 0.2f, b = 1.0f;
  } else if (flags & EXM_C_DIR_4000) {
    if (flags & EXM_C_DIR_1000)
      c = PI / 4, a = b = 0.7f;
    else if (flags & EXM_C_DIR_2000)
      c = 7 * PI / 4, a = b = 0.7f;
    else
      c = 0.0f, a = 0.2f, b = 1.0f;
  } else {
    c = (flags & EXM_C_DIR_1000) ? PI / 2 : 3 * PI / 2;
    a = 1.0f, b = 0.2f;
  }

  const ZglMatrix &za = slot(w, axis_joint);
  const f32 e = za.m[2][0] * za.m[2][3], f = -za.m[2][2] * za.m[2][3];
  const ZglVector w13 = trans(slot(w, J_WAIST));
  f32 l, h;
  if (!b14) {
    ZglMatrix t = slot(w, J_WAIST);
    MATRIX_translate4s(&t, 0.0f, zglCos(c), zglSin(c));
    const f32 dx = t.m[3][0] - w13.x, dz = t.m[3][2] - w13.z;
    l = e * dx - f * dz;
    h = f * dx + e * dz;
  } else {
    const f32 c2 = -PI / 2 - c;
    ZglMatrix t = slot(w, J_WAIST_B);
    MATRIX_translate4s(&t, 0.0f, zglCos(c2), zglSin(c2));
    const f32 dx = t.m[3][0] - w13.x, dz = t.m[3][2] - w13.z;
    l = e * dz + f * dx;
    h = e * dx - f * dz;
  }

  const ZglVector pel = trans(slot(w, J_PELVIS));
  auto rel = [&](ZglVector v) { return ZglVector{v.x - pel.x, v.y, v.z - pel.z, 1.0f}; };
  ZglVector q = rel(*p);
  ZglVector up[2] = {rel(trans(slot(w, L[0]))), rel(trans(slot(w, L[2])))};
  ZglVector lo[2] = {rel(trans(slot(w, L[1]))), rel(trans(slot(w, L[3])))};

  f32 s = skirtColliSize;
  if (c < PI / 2) {
    s *= skirtColliSizeB;
    if (c > PI / 4) s *= skirtColliSizeS;
  } else if (c > 3 * PI / 2) {
    s *= skirtColliSizeB;
    if (c < 7 * PI / 4) s *= skirtColliSizeS;
  } else if (c < 3 * PI / 4 || c > 5 * PI / 4) {
    s *= skirtColliSizeS;
  }

  f32 fwd[2], side[2];
  for (int k = 0; k < 2; ++k) {
    const f32 leg = len(sub(lo[k], up[k]));
    if (leg <= 0.0f) return;  // a leg without length gives no line to push from
    const f32 r = len(sub(q, up[k])) / leg;
    f32 px = up[k].x + (lo[k].x - up[k].x) * r, pz = up[k].z + (lo[k].z - up[k].z) * r;
    const f32 sk = r > 1.0f ? s / r : s;
    px *= sk, pz *= sk;
    fwd[k] = e * px - f * pz;
    side[k] = f * px + e * pz;
  }
  const f32 rho = skirtColliFootRad;
  const f32 fmax = fmaxf(fwd[0], fwd[1]), fmin = fminf(fwd[0], fwd[1]);
  const f32 smax = fmaxf(side[0], side[1]), smin = fminf(side[0], side[1]);
  f32 R = e * q.x - f * q.z, S = f * q.x + e * q.z;
  if (l > 0.0f) {
    if (R < fmax + rho / 2) R += (fmax + rho / 2 - R) * l * a;
  } else if (l < 0.0f) {
    if (R > fmin - rho / 2) R += (R - (fmin - rho / 2)) * l * a;
  }
  if (h > 0.0f) {
    if (S < smax + rho) S += (smax + rho - S) * h * b;
  } else if (h < 0.0f) {
    if (S > smin - rho) S += (S - (smin - rho)) * h * b;
  }
  q.x = e * R + f * S;
  q.z = e * S - f * R;

  const bool lift = ((flags & EXM_C_LIFT_06) && (rootBorn == 0 || rootBorn == 6)) ||
                    ((flags & EXM_C_LIFT_1) && rootBorn == 1);
  if (lift) {
    const f32 base_y = w13.y;
    q.y -= base_y;
    const f32 m_dist = len_xz(m->x - pel.x, m->z - pel.z);
    for (int k = 0; k < 2; ++k) {
      const ZglVector J = {lo[k].x, lo[k].y - base_y, lo[k].z, 1.0f};
      bool counts = true;
      if (rootBorn != 6) {
        const f32 facing = e * J.z + f * J.x;
        counts = (rootBorn == 0 ? facing >= 0.0f : facing <= 0.0f) && len_xz(J.x, J.z) > m_dist;
      }
      if (!counts) {
        if (k == 0) continue;
        break;
      }
      const f32 pd = len_xz(q.x, q.z);
      const f32 wr = pd > 0.0f ? len_xz(J.x, J.z) / pd : 1.0f;
      if (wr == 0.0f) continue;
      if (wr * q.y < J.y + 2 * rho) q.y = (J.y + 2 * rho) / wr;
    }
    q.y += base_y;
  }
  p->x = q.x + pel.x;
  p->y = q.y;
  p->z = q.z + pel.z;
}

}  // extern "C"
