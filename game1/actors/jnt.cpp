#include "game1/actors/jnt.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/actors_internal.h"
#include "game1/actors/align.h"
#include "game1/actors/hair.h"
#include "game1/actors/jnt_internal.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/scalar.h"
#include "game1/nml/model_clip.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

extern "C" {
int flagSmoothHair;
const f32 jointMovementFollowRate = 0.8f;
}

const ZglMatrix jnt_identity4s = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}}};

namespace {

constexpr u32 ATTR_KIND_NAME = 1;
constexpr u32 ATTR_KIND_ACCESSORIES = 4;
constexpr u32 ATTR_KIND_HAIR = 5;
constexpr u16 HAIR_EXTRA_TAG = 0x008A;

struct JntState {
  char name[12];            // the skeleton's name, shared by every evaluation
  const void *refused;      // last joint data refused, logged once
};
JntState s;

JntWork &W() { return *jnt_work(); }

// --- small pieces ----------------------------------------------------------

ZglVector vec(const f32 *v, f32 w = 1.0f) { return {v[0], v[1], v[2], w}; }

u16 attr_flags(const FcvJointAttr *a) { return act_load<u16>((const u8 *)a + offsetof(FcvJointAttr, flags)); }
u16 attr_mask(const FcvJointAttr *a) { return act_load<u16>((const u8 *)a + offsetof(FcvJointAttr, mask)); }
u16 attr_joint(const FcvJointAttr *a, size_t field) { return act_load<u16>((const u8 *)a + field); }

ZglMatrix *slot(JntWork &w, int i) { return w.block + i; }

// A joint index from data counts only below the joint being built.
bool built(const JntWork &w, int j, int i) { return j < i && j < jnt_total(&w); }

const ZglMatrix *parent_of(JntWork &w, const JntElement *e, int i) {
  int p = e->parent;
  return p < i ? slot(w, p) : &jnt_identity4s;
}

const JntExtension *extension(const JntElement *e) {
  if (!e->ext) return nullptr;
  const u8 *x = (const u8 *)e + e->ext;
  return act_in_ram(x, sizeof(JntExtension)) ? (const JntExtension *)x : nullptr;
}

const JntLimit *limit_of(const JntElement *e) {
  const JntExtension *x = extension(e);
  if (!x || !x->limit) return nullptr;
  const u8 *l = (const u8 *)x + x->limit;
  return act_in_ram(l, sizeof(JntLimit)) ? (const JntLimit *)l : nullptr;
}

const void *attachment_of(const JntElement *e) {
  const JntExtension *x = extension(e);
  if (!x || !x->attach) return nullptr;
  const u8 *a = (const u8 *)x + x->attach;
  return act_in_ram(a, 4) ? a : nullptr;
}

void apply_limits(const JntElement *e, ZglVector &r) {
  const JntLimit *l = limit_of(e);
  if (!l) return;
  f32 *a = &r.x;
  for (int k = 0; k < 3; ++k) {
    if ((l->mask >> k) & 1u && a[k] < l->lo[k]) a[k] = l->lo[k];
    if ((l->mask >> (k + 3)) & 1u && a[k] > l->hi[k]) a[k] = l->hi[k];
  }
}

void add_attachment(JntWork &w, const void *rec) {
  JntProducer *p = w.producer;
  if (!p) return;
  if (p->attach_count >= JNT_ATTACH_MAX) return;  // no room left in the actor
  p->attach[p->attach_count++] = rec;
}

f32 next_curve(JntWork &w) { return FCV2_getPackValue(&w.reader, w.time); }

// Channels of group g (0 translation, 1 rotation, 2 scale) named by the mask
// are read into out; the others keep what out holds.
void read_group(JntWork &w, u32 mask, int g, ZglVector &out) {
  f32 *o = &out.x;
  for (int k = 0; k < 3; ++k)
    if ((mask >> (3 * g + k)) & 1u) o[k] = next_curve(w);
}

void skip_group(JntWork &w, u32 mask, int g) {
  for (int k = 0; k < 3; ++k)
    if ((mask >> (3 * g + k)) & 1u) next_curve(w);
}

struct Values {
  ZglVector trans, rot, scale;
  u16 flags;
  const FcvJointAttr *attr;
};

Values rest_values(const JntElement *e) {
  return {vec(e->trans), vec(e->rot), {1.0f, 1.0f, 1.0f, 1.0f}, 0, &dummyAttr};
}

void store_pose(JntWork &w, int i, const Values &v) {
  if (!w.pose[0] || !w.pose[1]) return;
  JntPose &p = w.pose[0][i];
  p.trans[0] = v.trans.x, p.trans[1] = v.trans.y, p.trans[2] = v.trans.z, p.trans[3] = 1.0f;
  p.rot[0] = v.rot.x, p.rot[1] = v.rot.y, p.rot[2] = v.rot.z, p.rot[3] = 1.0f;
}

enum class Reading { match, cross, cross_at_once };

// The move joint: all groups and the flag curve, the root values, then the
// joint itself back toward its rest values by type.
void read_move_joint(JntWork &w, const JntElement *e, int i, u32 mask, Values &v) {
  read_group(w, mask, 0, v.trans);
  read_group(w, mask, 1, v.rot);
  read_group(w, mask, 2, v.scale);
  if (mask & 0x80u) {
    if (next_curve(w) != 0.0f)
      w.flags |= JNT_F_MOTION;
    else
      w.flags &= ~JNT_F_MOTION;
  }
  w.move = i;
  w.cur_trans = v.trans;
  w.cur_rot = v.rot;
  w.cur_scale = v.scale;
  w.root_trans = {v.trans.x, v.trans.y, v.trans.z, 1.0f};
  w.root_rot = {v.rot.z, v.rot.y, v.rot.x, 1.0f};
  w.root_scale = {v.scale.x, v.scale.y, v.scale.z, 1.0f};
  Values r = rest_values(e);
  switch (e->type) {
    case JNT_BONE:
      v.trans = r.trans, v.rot = r.rot, v.scale = r.scale;
      apply_limits(e, v.rot);
      break;
    case JNT_CHAIN_START:
      v.trans = r.trans, v.rot = r.rot;
      break;
    case JNT_RIGID:
      v.trans = r.trans, v.rot = r.rot, v.scale = r.scale;
      break;
    case JNT_CHAIN_END:
      v.trans = r.trans;
      break;
  }
}

// The curves of one joint by its type; unanimated channels keep their rest
// values (or, reading a motion made for another skeleton at once, 0).
void read_channels(JntWork &w, const JntElement *e, int i, const FcvJointAttr *a, Reading how, Values &v) {
  u32 mask = attr_mask(a);
  v.flags = attr_flags(a);
  v.attr = a;
  if (v.flags & JNT_ATTR_MOVE) {
    read_move_joint(w, e, i, mask, v);
    return;
  }
  const bool zero_defaults = how == Reading::cross_at_once;
  switch (e->type) {
    case JNT_PLAIN0:
    case JNT_PLAIN:
    case JNT_RIGID:
      read_group(w, mask, 0, v.trans);
      read_group(w, mask, 1, v.rot);
      read_group(w, mask, 2, v.scale);
      break;
    case JNT_BONE:
      if (zero_defaults) v.rot = v.scale = {0.0f, 0.0f, 0.0f, 1.0f};
      read_group(w, mask, 1, v.rot);
      read_group(w, mask, 2, v.scale);
      apply_limits(e, v.rot);
      break;
    case JNT_CHAIN_START:
      if (how == Reading::match) {
        read_group(w, mask, 0, v.trans);
      } else {
        // Another skeleton's chain starts keep their own place.
        skip_group(w, mask, 0);
        if (zero_defaults) {
          f32 *t = &v.trans.x;
          for (int k = 0; k < 3; ++k)
            if (!((mask >> k) & 1u)) t[k] = 0.0f;
        }
      }
      read_group(w, mask, 1, v.rot);
      break;
    default:
      break;  // chain ends and joints without a matrix read nothing
  }
}

void pose_blend(JntWork &w, int i, Values &v) {
  if (!(w.flags & JNT_F_POSE_BLEND) || !w.pose[1]) return;
  const JntPose &p = w.pose[1][i];
  if (p.trans[3] == 0.0f) return;
  f32 *t = &v.trans.x, *r = &v.rot.x;
  for (int k = 0; k < 3; ++k) {
    t[k] = p.trans[k] + w.weight * (t[k] - p.trans[k]);
    r[k] = p.rot[k] + w.weight * (r[k] - p.rot[k]);
  }
}

void put_values(JntValue *out, const Values &v) {
  out->trans = v.trans;
  out->rot = v.rot;
  out->scale = v.scale;
  out->flags = v.flags;
  out->attr = v.attr;
}

// The next attribute, or null when the joint takes its rest pose.
const FcvJointAttr *take_attr(JntWork &w, bool always) {
  if ((w.flags & JNT_F_STREAM_END) && !always) return nullptr;
  const FcvJointAttr *a = FCV2_getPackAttribute(&w.reader.next);
  if (attr_flags(a) == JNT_ATTR_END) {
    w.flags |= JNT_F_STREAM_END;
    return always ? a : nullptr;
  }
  return a;
}

// --- matrices --------------------------------------------------------------

void cur_trans(const ZglVector &t) { CUR_MATRIX_Txyz4s(&t); }
void cur_rot(const ZglVector &r) { CUR_MATRIX_Rzyx4s(&r.x); }
void cur_scale(const ZglVector &s) { CUR_MATRIX_Sxyz4s(&s); }

ZglVector row3(const ZglMatrix *m) { return {m->m[3][0], m->m[3][1], m->m[3][2], 1.0f}; }

// d expressed in the unit axes of a 4s matrix.
ZglVector in_axes(const ZglMatrix &m, const ZglVector &d) {
  ZglVector o;
  f32 *out = &o.x;
  for (int r = 0; r < 3; ++r) out[r] = d.x * m.m[r][0] + d.y * m.m[r][1] + d.z * m.m[r][2];
  o.w = 0.0f;
  return o;
}

ZglVector sub(const ZglVector &a, const ZglVector &b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
f32 length(const ZglVector &v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }

// Turns the current matrix so that its x axis points along d (given in its
// own axes): the alignment rotation, transposed.
void cur_aim_x(const ZglVector &d_local) {
  ZglMatrix r, t;
  ZglMatrix saved;
  CUR_MATRIX_Get(&saved);
  alignXAxis(&d_local, &r);
  MATRIX_transpose4(&t, &r);
  t.m[0][3] = t.m[1][3] = t.m[2][3] = 0.0f;
  t.m[3][0] = t.m[3][1] = t.m[3][2] = 0.0f;
  t.m[3][3] = 1.0f;
  CUR_MATRIX_Set(&saved);
  CUR_MATRIX_4s3(&t);
}

// Aims the current matrix's x axis at a point in world space.
void cur_aim_at(const ZglVector &target) {
  ZglMatrix m;
  CUR_MATRIX_Get(&m);
  cur_aim_x(in_axes(m, sub(target, row3(&m))));
}

enum class Build { construct, at_once };

void build_plain(JntWork &w, const JntElement *e, int i, const Values &v, Build how) {
  CUR_MATRIX_Set(parent_of(w, e, i));
  const int a = attr_joint(v.attr, offsetof(FcvJointAttr, joint_a));
  const int c = attr_joint(v.attr, offsetof(FcvJointAttr, joint_c));
  const bool a_built = built(w, a, i);
  if (!(v.flags & (JNT_ATTR_TWIST | JNT_ATTR_FROM_A | JNT_ATTR_FROM_C))) {
    cur_trans(v.trans);
    cur_rot(v.rot);
    if (how == Build::construct) cur_scale(v.scale);
  } else {
    if (v.flags & JNT_ATTR_FROM_A) {
      if (a_built) {
        ZglVector t = row3(slot(w, a));
        CUR_MATRIX_SetT(&t);
      }
    } else {
      cur_trans(v.trans);
    }
    if (v.flags & JNT_ATTR_FROM_C) {
      if (built(w, c, i)) CUR_MATRIX_SetR(slot(w, c));
    } else {
      cur_rot(v.rot);
      cur_scale(v.scale);
    }
  }
  if (const void *rec = attachment_of(e)) {
    add_attachment(w, rec);
    // The row carries the joint's own value (a shape weight, say).
    if (!(v.flags & JNT_ATTR_FROM_A)) {
      CUR_MATRIX_SetT(&v.trans);
    } else if (a_built) {
      if (how == Build::construct)
        CUR_MATRIX_SetT(&w.values[a].trans);
      else
        CUR_MATRIX_SetT(&v.trans);
    }
  }
  CUR_MATRIX_Get(slot(w, i));
}

void build_rigid(JntWork &w, const JntElement *e, int i, const Values &v) {
  CUR_MATRIX_Set(parent_of(w, e, i));
  cur_trans(v.trans);
  cur_rot(v.rot);
  cur_scale(v.scale);
  CUR_MATRIX_Get(slot(w, i));
}

void build_chain_start(JntWork &w, const JntElement *e, int i, const Values &v) {
  CUR_MATRIX_Set(parent_of(w, e, i));
  cur_trans(v.trans);
  cur_rot(v.rot);
  CUR_MATRIX_Get(&w.chain_base);
  *slot(w, i) = w.chain_base;
  w.chain_len = 1;
  w.chain_start = (s16)i;
  w.chain_sum = 0.0f;
  JntChainEntry &c = w.chain[0];
  c.attr = v.attr;
  c.trans = row3(&w.chain_base);  // the chain origin
  c.scale = {1.0f, 1.0f, 1.0f, 1.0f};
  c.rot = v.rot;
}

void add_bone(JntWork &w, const JntElement *e, const Values &v) {
  // Room for the chain end stays; longer chains are refused with their data.
  if (w.chain_len >= JNT_CHAIN_MAX - 1) return;
  JntChainEntry &c = w.chain[w.chain_len++];
  c.attr = v.attr;
  c.trans = v.trans;
  if (e->side >= 0) c.trans.x = -c.trans.x;
  c.scale = v.scale;
  c.rot = v.rot;
  w.chain_sum += e->trans[0];
}

ZglVector bone_offset(const JntChainEntry &c) { return {fabsf(c.trans.x), c.trans.y, c.trans.z, 1.0f}; }

// The bend of a bone of length l toward a target c away, the rest of the
// chain reaching r: the law of cosines, straight when out of reach or when a
// length is 0. A bone stored negated bends the other way.
f32 bend_angle(f32 l, f32 r, f32 c) {
  if (l == 0.0f || c == 0.0f) return 0.0f;
  f32 cs = (c * c + l * l - r * r) / (2.0f * fabsf(l) * c);
  if (!(cs < 1.0f)) return 0.0f;
  if (cs <= -1.0f) return zglAtan2(0.0f, -1.0f);
  f32 sn = sqrtf(1.0f - cs * cs);
  if (l < 0.0f) sn = -sn;
  return zglAtan2(sn, cs);
}

void chain_forward(JntWork &w, int i, const Values &end) {
  const int n = w.chain_len;
  CUR_MATRIX_Set(&w.chain_base);
  for (int k = 1; k < n; ++k) {
    const JntChainEntry &b = w.chain[k];
    int bone = w.chain_start + k;
    ZglVector t = bone_offset(b);
    cur_trans(t);
    int c = attr_joint(b.attr, offsetof(FcvJointAttr, joint_c));
    if ((attr_flags(b.attr) & JNT_ATTR_FROM_C) && built(w, c, bone)) {
      CUR_MATRIX_SetR(slot(w, c));
    } else {
      cur_rot(b.rot);
      cur_scale(b.scale);
    }
    if (bone < i) CUR_MATRIX_Get(slot(w, bone));
  }
  cur_trans(end.trans);
  CUR_MATRIX_Get(slot(w, i));
}

void chain_reach(JntWork &w, int i, const Values &end, int a) {
  const int n = w.chain_len;  // the start and n - 1 bones
  const int bones = n - 1;
  ZglVector target;
  {
    ZglVector p = row3(slot(w, a));
    const ZglMatrix &c = w.root_corr;
    target = {p.x * c.m[0][0] + p.y * c.m[1][0] + p.z * c.m[2][0] + c.m[3][0],
              p.x * c.m[0][1] + p.y * c.m[1][1] + p.z * c.m[2][1] + c.m[3][1],
              p.x * c.m[0][2] + p.y * c.m[1][2] + p.z * c.m[2][2] + c.m[3][2], 1.0f};
  }
  if (n < JNT_CHAIN_MAX) {
    JntChainEntry &ce = w.chain[n];
    ce.attr = end.attr, ce.trans = end.trans, ce.scale = end.scale, ce.rot = end.rot;
  }
  const ZglVector origin = w.chain[0].trans;
  const ZglVector d = sub(target, origin);
  CUR_MATRIX_Set(&w.chain_base);
  cur_aim_x(in_axes(w.chain_base, d));
  if (bones >= 2 && (attr_flags(w.chain[1].attr) & JNT_ATTR_TWIST)) {
    int pole = attr_joint(w.chain[1].attr, offsetof(FcvJointAttr, pole));
    if (built(w, pole, i)) {
      ZglMatrix turned;
      CUR_MATRIX_Get(&turned);
      ZglVector p = in_axes(turned, sub(row3(slot(w, pole)), origin));
      f32 nn = sqrtf(p.y * p.y + p.z * p.z);
      if (nn > 0.0f) {
        f32 angle = -zglAtan2(-p.z / nn, p.y / nn);
        CUR_MATRIX_Rx4s(&angle);
      }
    }
  }
  if (bones >= 1) cur_scale(w.chain[1].scale);
  const int start = w.chain_start;
  if (bones >= 2) {
    // Intermediate bones bend by the law of cosines against what is left of
    // the chain; the distance is taken afresh from each bone's origin.
    const f32 sum = w.chain_sum;
    for (int k = 1; k < bones; ++k) {
      const JntChainEntry &next = w.chain[k + 1];
      f32 l = next.trans.x;
      ZglMatrix m;
      CUR_MATRIX_Get(&m);
      f32 c = length(sub(target, row3(&m)));
      f32 rest = bones == 2 ? w.chain[n].trans.x : sum - fabsf(l);
      f32 angle = bend_angle(l, rest, c);
      CUR_MATRIX_Rz4s(&angle);
      if (start + k < i) CUR_MATRIX_Get(slot(w, start + k));
      ZglVector t = bone_offset(next);
      cur_trans(t);
    }
    cur_aim_at(target);
  }
  if (bones >= 1 && start + bones < i) CUR_MATRIX_Get(slot(w, start + bones));
  cur_trans(end.trans);
  CUR_MATRIX_Get(slot(w, i));
}

void build_chain_end(JntWork &w, const JntElement *e, int i, const Values &v) {
  (void)e;
  int a = attr_joint(v.attr, offsetof(FcvJointAttr, joint_a));
  if ((v.flags & JNT_ATTR_FROM_A) && built(w, a, i))
    chain_reach(w, i, v, a);
  else
    chain_forward(w, i, v);
}

// After the move joint's matrix: the hip height ratio and, without root
// translation curves, the pin to the parent with the root correction.
void fix_move_joint(JntWork &w, const JntElement *e, int i) {
  MATRIX_identity(&w.root_corr);
  ZglMatrix *m = slot(w, i);
  if (i > 3) {
    f32 below = slot(w, i - 1)->m[3][1];
    if (below != 0.0f) m->m[3][1] *= ((e - 1)->trans[1] + slot(w, 0)->m[3][1]) / below;
  }
  if (!(w.curve_mask & 7)) {
    const ZglMatrix *p = parent_of(w, e, i);
    for (int k = 0; k < 3; ++k) {
      w.root_corr.m[3][k] = -(m->m[3][k] - p->m[3][k]);
      m->m[3][k] = p->m[3][k];
    }
  }
}

void build(JntWork &w, const JntElement *e, int i, const Values &v, Build how) {
  switch (e->type) {
    case JNT_PLAIN0:
      if (how == Build::at_once) return;
      [[fallthrough]];
    case JNT_PLAIN:
      build_plain(w, e, i, v, how);
      break;
    case JNT_BONE:
      add_bone(w, e, v);
      return;
    case JNT_CHAIN_START:
      build_chain_start(w, e, i, v);
      break;
    case JNT_CHAIN_END:
      build_chain_end(w, e, i, v);
      break;
    case JNT_RIGID:
      build_rigid(w, e, i, v);
      break;
    default:
      return;
  }
  if (i == w.move) fix_move_joint(w, e, i);
}

// Rest pose straight into the matrix: parent, translate, rotate.
void build_rest(JntWork &w, const JntElement *e, int i) {
  if (e->type < JNT_PLAIN || e->type > JNT_RIGID) return;
  CUR_MATRIX_Set(parent_of(w, e, i));
  ZglVector t = vec(e->trans), r = vec(e->rot);
  cur_trans(t);
  cur_rot(r);
  CUR_MATRIX_Get(slot(w, i));
}

JntElement *get_val(JntWork *wp, JntElement *e, Reading how) {
  JntWork &w = *wp;
  const int i = w.counter;
  JntValue &out = w.values[i];
  out.hook = 0;
  const FcvJointAttr *a = take_attr(w, false);
  if (!a) return JNT_getStaticVal(wp, e);
  Values v = rest_values(e);
  read_channels(w, e, i, a, how, v);
  pose_blend(w, i, v);
  store_pose(w, i, v);
  put_values(&out, v);
  w.counter++;
  return e + 1;
}

JntElement *get_val2(JntWork *wp, JntElement *e, Reading how) {
  JntWork &w = *wp;
  const int i = w.counter;
  const bool always = how == Reading::cross_at_once;
  const FcvJointAttr *a = take_attr(w, always);
  Values v = rest_values(e);
  if (always && a && attr_flags(a) == JNT_ATTR_END) a = nullptr;
  if (a && e->type != JNT_PLAIN0 && e->type <= JNT_RIGID) {
    read_channels(w, e, i, a, how, v);
  } else if (a) {
    v.flags = attr_flags(a);
    v.attr = a;
  }
  if (!(v.flags & JNT_ATTR_MOVE)) {
    w.cur_trans = v.trans;
    w.cur_rot = v.rot;
    w.cur_scale = v.scale;
  }
  store_pose(w, i, v);
  build(w, e, i, v, Build::at_once);
  w.counter++;
  return e + 1;
}

// --- stretches -------------------------------------------------------------

bool stream_ended(const JntWork &w) { return w.flags & JNT_F_STREAM_END; }

// Runs getVal2 (or the cross reader) from the counter to end, the rest pose
// once the stream has ended.
void read_build(JntWork &w, int end, Reading how) {
  JntElement *e = w.first + w.counter;
  while (w.counter < end) {
    if (stream_ended(w))
      e = JNT_getStaticVal2(&w, e);
    else
      e = get_val2(&w, e, how);
  }
}

void rest_run(JntWork &w, int end) { jnt_run(&w, end, JNT_getStaticVal2); }

// World space for joints [from, end): plain(joint) x plain(world).
void to_world(JntWork &w, int from, int end) {
  ZglMatrix world, tmp;
  MATRIX_convert4(&world, &w.world);
  for (int i = from; i < end; ++i) {
    MATRIX_convert4MulMatrixRev(&tmp, slot(w, i), &world);
    *slot(w, i) = tmp;
  }
}

bool actor_has_recorded(const JntWork &w) { return w.actor && w.actor->recorded; }

// The actor's movement follow, on its follow fields.
void actor_follow(JntWork &w, u32 working) {
  if (!w.actor) return;
  sActor &a = *w.actor;
  JntFollow f = {a.follow_flags, a.follow_gain, a.follow_state[0], a.follow_state[1], a.follow_state[2],
                 a.follow_state[3]};
  jnt_follow_step(&f, w.world.m[3][0], w.world.m[3][2], a.rotation[1], working);
  a.follow_flags = f.flags;
  a.follow_state[0] = f.last_x;
  a.follow_state[1] = f.velocity;
  a.follow_state[2] = f.last_z;
  a.follow_state[3] = f.amount;
}

void actor_record(JntWork &w) {
  if (w.actor) w.actor->recorded = w.block;
}

// The working copy of the animation flags for the hair.
u32 hair_flags(JntWork &w, bool reset_on_motion) {
  u32 f = w.anim_flags;
  if (!reset_on_motion || !(f & JNT_A_NEW_MOTION)) return f;
  if (f & JNT_A_HAIR_POSE) {
    f |= JNT_A_HAIR_ANIMATED;
  } else if (flagSmoothHair || (f & JNT_A_HAIR_KEEP) || GameLoopState.mode == 2) {
    f &= ~JNT_A_NEW_MOTION;
    w.anim_flags &= ~JNT_A_NEW_MOTION;
  } else if (!(f & JNT_A_HAIR_NO_RESET)) {
    f |= JNT_A_HAIR_ANIMATED;
  }
  return f;
}

void hair_by_simulation(JntWork &w, int hair_end) {
  EXM_PresetHair(&w);
  JntElement *e = w.first + w.counter;
  while (w.counter < hair_end) e = EXM_CalcExMotion(&w, e);
}

// The clip test once the move joint is built; false: cut short.
bool clip_test(JntWork &w) {
  ZglMatrix world;
  MATRIX_convert4(&world, &w.world);
  ZglVector p = row3(slot(w, w.move));
  ZglVector r = {p.x * world.m[0][0] + p.y * world.m[1][0] + p.z * world.m[2][0],
                 p.x * world.m[0][1] + p.y * world.m[1][1] + p.z * world.m[2][1],
                 p.x * world.m[0][2] + p.y * world.m[1][2] + p.z * world.m[2][2], 1.0f};
  w.root_trans = r;
  ZglVector sphere = {r.x + world.m[3][0], r.y + world.m[3][1], r.z + world.m[3][2], w.clip_r};
  if (nmlModelCalcClip(&sphere) == 0 && !(w.flags & JNT_F_CUT)) return true;
  if (w.flags & JNT_F_NO_CUT) return true;
  if ((w.anim_flags & JNT_A_CUT) || (w.flags & JNT_F_CUT)) {
    w.flags |= 0x44;
    return false;
  }
  w.flags |= JNT_F_CLIPPED;
  return true;
}

// Steps 1-9 of the evaluation; `older` is the unregistered first version.
JntElement *compute(JntWork *wp, bool older) {
  JntWork &w = *wp;
  if ((w.flags & JNT_F_NO_MOTION) || !w.first || !w.block) return nullptr;
  w.flags |= JNT_F_STARTED;
  w.world = *slot(w, 0);
  *slot(w, 0) = jnt_identity4s;
  const u32 working = hair_flags(w, !older);
  actor_follow(w, working);

  const int total = jnt_total(&w);
  const int first_end = older ? jnt_group_end(&w, 1) : (JNT_hairID(&w) < total ? JNT_hairID(&w) : total);
  const int hair_end = jnt_group_end(&w, 2);
  const int c_end = jnt_group_end(&w, 3);
  const int d_end = jnt_group_end(&w, 4);

  w.move = -1;
  w.hash_diff = w.reader.hash - w.skel_hash;
  const bool match = w.hash_diff == 0;
  const Reading how = match ? Reading::match : Reading::cross;
  const int first_built = match ? 1 : 0;

  // Values of the first stretch; the move joint's neighbourhood is built as
  // soon as it is read, and the bounding sphere decides whether to go on.
  int next_build = first_built;
  bool clip_done = false;
  JntElement *e = w.first + w.counter;
  while (w.counter < first_end) {
    e = get_val(&w, e, how);
    if (w.move >= 0 && !clip_done) {
      clip_done = true;
      int reading = w.counter;
      w.counter = first_built;
      jnt_run(&w, w.move + 1, JNT_constructMatrix);
      next_build = w.counter;
      w.counter = reading;
      if (!clip_test(w)) return nullptr;
    }
  }
  JNT_setInterrupt(&w, w.producer);
  int reading = w.counter;
  w.counter = next_build;
  jnt_run(&w, reading, JNT_constructMatrix);
  w.counter = reading;

  if (match) *slot(w, 0) = w.world;
  const bool blend = (w.flags & JNT_F_BLEND) && w.previous;
  if (match && (w.anim_flags & JNT_A_HAIR_CURVES)) {
    read_build(w, hair_end, how);
    if (blend) jnt_blend(&w, 1, hair_end);
  } else if ((working & JNT_A_HAIR_ANIMATED) || !actor_has_recorded(w)) {
    rest_run(w, hair_end);
    if (blend) jnt_blend(&w, 1, hair_end);
  } else {
    int hair = w.counter;
    if (blend) jnt_blend(&w, 1, hair_end);
    w.counter = hair;
    hair_by_simulation(w, hair_end);
  }
  if (w.counter < hair_end) w.counter = hair_end;

  if (match) {
    bool ended_before = stream_ended(w);
    read_build(w, c_end, how);
    if (!ended_before && stream_ended(w)) w.flags &= ~JNT_F_STREAM_END;
    int d = w.counter;
    rest_run(w, total);
    to_world(w, d, total);
  } else {
    rest_run(w, d_end);
    *slot(w, 0) = w.world;
    to_world(w, c_end, d_end);
  }
  return w.first + w.counter;
}

bool ready(const JntWork &w) { return !(w.flags & JNT_F_NO_MOTION) && w.first && w.block; }

}  // namespace

// Blends joints [from, end) with the previous motion.
void jnt_blend(JntWork *w, int from, int end) {
  w->counter = from;
  jnt_run(w, end, JNT_interpolate);
}

void jnt_follow_step(JntFollow *f, f32 x, f32 z, f32 facing, u32 working) {
  f32 b;
  if ((f->flags & 1u) && !(working & (JNT_A_NEW_MOTION | JNT_A_HAIR_ANIMATED))) {
    f32 dx = f->last_x - x, dz = f->last_z - z;
    f32 dist = sqrtf(dx * dx + dz * dz);
    f32 cs = zglCos(facing - zglAtan2(dx, dz));
    f32 back = cs <= 0.0f ? -cs : 0.0f;
    b = back * dist * f->gain * 0.5f + f->velocity;
  } else {
    f->amount = 0.0f;
    if (f->flags & 2u) {
      b = 0.0f;
      f->flags = 1;
    } else {
      b = f->velocity;
    }
  }
  if (b < 0.0f) b = 0.0f;
  f->velocity = (b - f->amount) * jointMovementFollowRate;
  f->amount = b;
  f->last_x = x;
  f->last_z = z;
}

extern "C" {

void JNT_setFlags(u32 flags) { W().flags = flags; }
u32 JNT_getFlags(void) { return W().flags; }
void JNT_animSetFlags(u32 flags) { W().anim_flags = flags; }
void JNT_setClipR(f32 radius) { W().clip_r = radius > 0.0f ? radius : 2.0f; }

}  // extern "C"

namespace {
// Joint data the evaluation can hold: in main memory, at most 223 joints,
// chains of at most 16 entries.
bool joints_fit(const JntData *j, const JntElement *first) {
  if (j->total > JNT_JOINT_MAX) return false;
  if (!act_in_ram(first, (u32)j->total * sizeof(JntElement))) return false;
  int len = 0;
  for (int i = 0; i < j->total; ++i) {
    switch (first[i].type) {
      case JNT_CHAIN_START:
        len = 1;
        break;
      case JNT_BONE:
        if (len >= JNT_CHAIN_MAX - 1) return false;
        ++len;
        break;
    }
  }
  return true;
}

void refuse(const void *joints, const char *why) {
  if (s.refused == joints) return;
  s.refused = joints;
  pc_log("jnt: joint data at 0x%08x refused: %s", (u32)(uintptr_t)joints, why);
}
}  // namespace

extern "C" {

void JNT_setModel(void *model, const void *joints) {
  JntWork &w = W();
  w.model = model;
  w.joints = nullptr;
  w.first = nullptr;
  w.skel_hash = 0;
  w.kind5 = nullptr;
  w.name = s.name;
  w.chain_len = 0;
  w.chain_start = 0;
  w.chain_base = jnt_identity4s;
  if (!joints) return;
  const JntData *j = (const JntData *)joints;
  if (!act_in_ram(j, sizeof(JntData)) || j->magic != JNT_MAGIC) return refuse(joints, "not joint data");
  const u8 *elements = (const u8 *)j + sizeof(JntData);
  if (j->version >= 2) {
    u32 size = act_in_ram(elements, 4) ? act_load<u32>(elements) : 0;
    if (size < 4 || !act_in_ram(elements, size)) return refuse(joints, "attribute block");
    JNT_readAttribute(elements);
    elements += size;
  }
  if (!joints_fit(j, (const JntElement *)elements))
    return refuse(joints, "more than 223 joints, a chain over 16 entries or data past main memory");
  w.joints = j;
  w.first = (JntElement *)elements;
}

void JNT_readAttribute(const void *block) {
  JntWork &w = W();
  w.kind5 = nullptr;
  act_attr_walk((const u8 *)block, [&w](u16 kind, const u8 *data, u32 size) {
    if (kind == ATTR_KIND_NAME && size >= 8) {
      memcpy(s.name, data, 8);
      s.name[8] = 0;
      w.skel_hash = act_load<u32>(data) * 31u + act_load<u32>(data + 4);
    } else if (kind == ATTR_KIND_HAIR && size >= 8) {
      w.kind5 = data;
    }
  });
}

void JNT_setFCurve(const void *set, int curve_mask) {
  JntWork &w = W();
  w.curve_mask = (s16)curve_mask;
  w.root_trans.w = w.root_rot.w = w.root_scale.w = 1.0f;
  w.flags |= JNT_F_MOTION;
  if (set && w.first)
    FCV2_resetPack(&w.reader, set);
  else
    w.flags |= JNT_F_MOTION | JNT_F_NO_MOTION;
  w.values = (JntValue *)(uintptr_t)JNT_VALUES_ADDR;
}

void JNT_setFCurve2(const void *set, ZglMatrix *matrices, int curve_mask) {
  JntWork &w = W();
  w.curve_mask = (s16)curve_mask;
  w.root_trans.w = w.root_rot.w = w.root_scale.w = 1.0f;
  w.flags |= JNT_F_MOTION;
  if (w.first)
    FCV2_resetPack(&w.reader, set);
  else
    w.flags |= JNT_F_NO_MOTION;
  w.values = (JntValue *)(uintptr_t)JNT_VALUES_ADDR;
  w.block = matrices;
}

void JNT_setMatrix(ZglMatrix *block) {
  W().block = block;
  W().second = nullptr;
}

void JNT_setMatrix2(ZglMatrix *block, ZglMatrix *second) {
  W().block = block;
  W().second = second;
}

void JNT_setInterpMatrix(const ZglMatrix *previous, f32 weight) {
  W().previous = previous;
  W().weight = weight;
}

void JNT_setCurve(JntPose *pose, JntPose *other) {
  W().pose[0] = pose;
  W().pose[1] = other;
}

void JNT_initProducer(JntProducer *p) {
  memset(p, 0, sizeof *p);
  p->move_joint = -1;
}

void JNT_addConsumer(JntProducer *p, int key, JntConsumer function, void *data) {
  for (int i = 0; i < p->count; ++i)
    if (p->keys[i] == key) {
      p->funcs[i] = function;
      p->data[i] = data;
      return;
    }
  if (p->count >= JNT_CONSUMER_MAX) {
    pc_log("jnt: a ninth consumer (key 0x%x) is refused", (u32)key);
    return;
  }
  p->keys[p->count] = key;
  p->funcs[p->count] = function;
  p->data[p->count] = data;
  p->count++;
}

void JNT_startProduction(f32 time, JntProducer *p, sActor *actor) {
  JntWork &w = W();
  w.counter = 0;
  w.move = 0;
  w.time = time;
  w.actor = actor;
  w.producer = p;
  // The scratchpad holds the last actor's correction until a move joint resets it.
  MATRIX_identity(&w.root_corr);
  if (!w.values) w.values = (JntValue *)(uintptr_t)JNT_VALUES_ADDR;
  if (!p) return;
  p->attach_count = 0;
  if (w.anim_flags & JNT_A_SKIP) {
    p->result = 0;
    return;
  }
  if (p->count > 0 && p->funcs[0]) p->funcs[0](&w, w.first, p->data[0]);
  actor_record(w);
  p->result = w.flags;
}

void JNT_getRootTrans(ZglVector *out) { *out = W().root_trans; }
void JNT_getRootRotate(ZglVector *out) { *out = W().root_rot; }
void JNT_getRootScale(ZglVector *out) { *out = W().root_scale; }

int JNT_getMoveElement(const void *joints) {
  const JntData *j = (const JntData *)joints;
  JntElement *e = JNT_getRootElement(joints);
  if (!e) return -1;
  int a = j->group_a < j->total ? j->group_a : j->total;
  if (a == 0) return 0;
  if (e[0].type != JNT_PLAIN) return -1;
  for (int i = 1; i < a; ++i)
    if (e[i].type != JNT_PLAIN) return i - 1;
  return 0;
}

JntElement *JNT_getRootElement(const void *joints) {
  const JntData *j = (const JntData *)joints;
  if (!j || !act_in_ram(j, sizeof(JntData)) || j->magic != JNT_MAGIC) return nullptr;
  const u8 *e = (const u8 *)j + sizeof(JntData);
  if (j->version >= 2) {
    u32 size = act_in_ram(e, 4) ? act_load<u32>(e) : 0;
    if (size < 4 || !act_in_ram(e, size)) return nullptr;
    e += size;
  }
  if (!act_in_ram(e, (u32)j->total * sizeof(JntElement))) return nullptr;
  return (JntElement *)e;
}

const void *JNT_getAccessories(const void *joints) {
  const JntData *j = (const JntData *)joints;
  if (!j || !act_in_ram(j, sizeof(JntData)) || j->magic != JNT_MAGIC || j->version < 2) return nullptr;
  const void *found = nullptr;
  // The table is read at word 8 + i for i up to 40.
  act_attr_walk((const u8 *)j + sizeof(JntData), [&found](u16 kind, const u8 *data, u32 size) {
    if (kind == ATTR_KIND_ACCESSORIES && size >= 4 * (8 + 41) && !found) found = data;
  });
  return found;
}

int JNT_hairID(const JntWork *w) {
  const JntData *j = w->joints;
  if (!j) return 0;
  u32 first = 0, second = 0;
  if (w->kind5) {
    first = act_load<u32>(w->kind5);
    second = act_load<u32>(w->kind5 + 4);
  }
  int n = j->group_a + (first ? 0 : j->group_b);
  if ((second >> 16) == HAIR_EXTRA_TAG) n += (int)(second & 0xFFFFu);
  return n;
}

JntElement *JNT_getElement(JntElement *elements, int i) { return elements + i; }
JntElement *JNT_nextElement(JntElement *element) { return element + 1; }

int JNT_setInterrupt(JntWork *w, JntProducer *p) {
  if (!w->values) return 0;
  w->values[0].hook = 0;
  if (!p) return 0;
  int set = 0;
  const int total = jnt_total(w);
  for (int i = 1; i < p->count; ++i) {
    int key = p->keys[i];
    if (key == 0 || (key & 0x8000) || key >= total) continue;
    w->values[key].hook = (u16)i;
    ++set;
  }
  return set;
}

JntConsumer JNT_getFilter(JntWork *w, JntProducer *p) {
  (void)w;
  if (!p) return nullptr;
  for (int i = 1; i < p->count; ++i)
    if (p->keys[i] & 0x8000) return p->funcs[i];
  return nullptr;
}

}  // extern "C"

// Model matrices for the renderer: rigid parts take their joint's plain
// matrix, skinned joints their joint matrix after the model's bind matrix.
namespace {
struct ModelTables {
  ZglMatrix *rigid;
  int nodes;
  ZglMatrix *skin;
  const ZglMatrix *bind;
  int weighted;
};

bool model_tables(const void *model, ModelTables *t) {
  const u8 *m = (const u8 *)model;
  if (!model || !act_in_ram(m, 176)) return false;
  s32 n = act_load<s32>(m + 64), j = act_load<s32>(m + 72), off = act_load<s32>(m + 80);
  if (n < 0 || j < 0 || n > 4096 || j > 1024 || off <= 0) return false;
  u8 *block = (u8 *)m + off;
  if (((uintptr_t)block & 15) || !act_in_ram(block, (u32)(n + j) * 2 * sizeof(ZglMatrix))) return false;
  t->rigid = (ZglMatrix *)block;
  t->nodes = n;
  t->skin = (ZglMatrix *)block + 2 * n;
  t->bind = (ZglMatrix *)block + 2 * n + j;
  t->weighted = j;
  return true;
}
}  // namespace

extern "C" {

JntElement *JNT_setMDLMatrix(JntWork *w, JntElement *e) {
  const int i = w->counter++;
  ModelTables t;
  if (e->type != JNT_RIGID && e->type != JNT_BONE && e->type != 6) return e + 1;
  int k = w->chain_len++;
  if (e->type == 6 || !w->block || !model_tables(w->model, &t)) return e + 1;
  if (e->type == JNT_RIGID && k < t.nodes) {
    MATRIX_convert4(&t.rigid[k], slot(*w, i));
  } else if (e->type == JNT_BONE && k < t.weighted) {
    ZglMatrix plain;
    MATRIX_convert4(&plain, slot(*w, i));
    zglMatrixMul(&t.skin[k], &plain, &t.bind[k]);
  }
  return e + 1;
}

void JNT_setModelMatrix(void) {
  JntWork &w = W();
  if (!w.first) return;
  const int ab = jnt_group_end(&w, 2);
  w.counter = 0;
  w.chain_len = 0;
  jnt_run(&w, ab, JNT_setMDLMatrix);
  w.chain_len = 0;
  jnt_run(&w, jnt_total(&w), JNT_setMDLMatrix);
  w.chain_len = 0;
}

void JNT_onSmoothHair(void) { flagSmoothHair = 1; }
void JNT_offSmoothHair(void) { flagSmoothHair = 0; }

// --- consumers -------------------------------------------------------------

JntElement *JNT_computeMatrix(JntWork *w, JntElement *, void *) { return compute(w, false); }
JntElement *__JNT_computeMatrix(JntWork *w, JntElement *, void *) { return compute(w, true); }

JntElement *JNT_defaultConsumer(JntWork *wp, JntElement *, void *) {
  JntWork &w = *wp;
  if (!ready(w)) return nullptr;
  const int hair_end = jnt_group_end(&w, 2);
  const int d_end = jnt_group_end(&w, 4);
  const bool blend = (w.flags & JNT_F_BLEND) && w.previous;
  w.hash_diff = w.reader.hash - w.skel_hash;
  if (w.hash_diff == 0) {
    JntElement *e = w.first + w.counter;
    while (w.counter < hair_end) {
      if (stream_ended(w)) {
        if (w.flags & JNT_F_CLIPPED) return nullptr;
        e = JNT_getStaticVal2(&w, e);
      } else {
        e = JNT_getVal2(&w, e);
      }
    }
    if (blend) jnt_blend(&w, 0, hair_end);
    w.counter = hair_end;
    bool ended_before = stream_ended(w);
    read_build(w, d_end, Reading::match);
    if (!ended_before && stream_ended(w)) w.flags &= ~JNT_F_STREAM_END;
  } else {
    jnt_run(&w, jnt_group_end(&w, 1), JNT_getVal_HOGE2);
    rest_run(w, hair_end);
    if (blend) jnt_blend(&w, 0, hair_end);
    w.counter = hair_end;
    rest_run(w, d_end);
  }
  return w.first + w.counter;
}

JntElement *JNT_computeHair(JntWork *wp, JntElement *, void *) {
  JntWork &w = *wp;
  if (!ready(w)) return nullptr;
  const int total = jnt_total(&w);
  const int first_end = JNT_hairID(&w) < total ? JNT_hairID(&w) : total;
  const int hair_end = jnt_group_end(&w, 2);
  w.hash_diff = w.reader.hash - w.skel_hash;
  const bool match = w.hash_diff == 0;
  if (match) {
    read_build(w, first_end, Reading::match);
  } else {
    int a = jnt_group_end(&w, 1);
    jnt_run(&w, a < first_end ? a : first_end, JNT_getVal_HOGE2);
    rest_run(w, first_end);
  }
  if (w.anim_flags & JNT_A_HAIR_CURVES)
    read_build(w, hair_end, match ? Reading::match : Reading::cross_at_once);
  else if (w.anim_flags & (JNT_A_HAIR_ANIMATED | JNT_A_NEW_MOTION))
    rest_run(w, hair_end);
  else {
    JntElement *e = w.first + w.counter;
    while (w.counter < hair_end) e = EXM_CalcExMotion(&w, e);
  }
  if (w.counter < hair_end) w.counter = hair_end;
  if ((w.flags & JNT_F_BLEND) && w.previous) jnt_blend(&w, 0, hair_end);
  w.counter = hair_end;
  read_build(w, total, match ? Reading::match : Reading::cross_at_once);
  return w.first + w.counter;
}

JntElement *JNT_resetHair(JntWork *wp, JntElement *, void *) {
  JntWork &w = *wp;
  if (!ready(w)) return nullptr;
  const int total = jnt_total(&w);
  int first_end = JNT_hairID(&w) < total ? JNT_hairID(&w) : total;
  w.counter = first_end;
  rest_run(w, jnt_group_end(&w, 2));
  return w.first + w.counter;
}

JntElement *JNT_resetMatrix(JntWork *wp, JntElement *, void *) {
  JntWork &w = *wp;
  if (!w.first || !w.block) return nullptr;
  w.world = *slot(w, 0);
  *slot(w, 0) = jnt_identity4s;
  int from = w.counter;
  rest_run(w, jnt_group_end(&w, 3));
  rest_run(w, jnt_group_end(&w, 4));
  to_world(w, from, w.counter);
  *slot(w, 0) = jnt_identity4s;
  return w.first + w.counter;
}

// --- per-joint steps ------------------------------------------------------

JntElement *JNT_getVal(JntWork *w, JntElement *e) { return get_val(w, e, Reading::match); }
JntElement *JNT_getVal_staticChain(JntWork *w, JntElement *e) { return get_val(w, e, Reading::cross); }
JntElement *JNT_getVal2(JntWork *w, JntElement *e) { return get_val2(w, e, Reading::match); }
JntElement *JNT_getVal_HOGE2(JntWork *w, JntElement *e) { return get_val2(w, e, Reading::cross_at_once); }

JntElement *JNT_getStaticVal(JntWork *wp, JntElement *e) {
  JntWork &w = *wp;
  const int i = w.counter++;
  JntValue &out = w.values[i];
  out.hook = 0;
  Values v = rest_values(e);
  if (e->type <= JNT_RIGID) put_values(&out, v);
  out.attr = &dummyAttr;
  out.flags = 0;
  store_pose(w, i, v);
  return e + 1;
}

JntElement *JNT_constructMatrix(JntWork *wp, JntElement *e) {
  JntWork &w = *wp;
  const int i = w.counter;
  JntValue &v = w.values[i];
  JntProducer *p = w.producer;
  if (v.hook && p && v.hook < p->count && p->funcs[v.hook]) p->funcs[v.hook](&w, e, p->data[v.hook]);
  Values vals = {v.trans, v.rot, v.scale, v.flags, v.attr ? v.attr : &dummyAttr};
  build(w, e, i, vals, Build::construct);
  w.counter++;
  return e + 1;
}

JntElement *JNT_getStaticVal2(JntWork *wp, JntElement *e) {
  JntWork &w = *wp;
  const int i = w.counter++;
  build_rest(w, e, i);
  store_pose(w, i, rest_values(e));
  return e + 1;
}

JntElement *JNT_interpolate(JntWork *wp, JntElement *e) {
  JntWork &w = *wp;
  const int i = w.counter++;
  const int total = jnt_total(&w);
  if (!w.previous) return e + 1;
  ZglMatrix *cur = slot(w, i);
  const ZglMatrix *prev = w.previous + i;
  const f32 wt = w.weight;
  auto blend_rotation = [&](f32 weight, bool keep_scale) {
    ZglVector qp, qn, q;
    MATRIX_toQuat4(prev, &qp);
    MATRIX_toQuat4(cur, &qn);
    zglQuaternionInterpolateLinear(&q, &qp, &qn, 1.0f - weight, weight);
    ZglMatrix r;
    QUAT_toMatrix4(&q, &r);
    for (int row = 0; row < 3; ++row) {
      for (int k = 0; k < 3; ++k) cur->m[row][k] = r.m[row][k];
      cur->m[row][3] = keep_scale ? prev->m[row][3] : 1.0f;
    }
  };
  switch (e->type) {
    case JNT_CHAIN_START: {
      CUR_MATRIX_Set(parent_of(w, e, i));
      ZglVector t = vec(e->trans);
      cur_trans(t);
      CUR_MATRIX_Get(cur);
      if (i + 1 < total)
        for (int k = 0; k < 3; ++k) slot(w, i + 1)->m[3][k] = cur->m[3][k];
      break;
    }
    case JNT_PLAIN0:
    case JNT_PLAIN:
      for (int k = 0; k < 3; ++k) cur->m[3][k] = prev->m[3][k] + wt * (cur->m[3][k] - prev->m[3][k]);
      break;
    case JNT_BONE: {
      bool raw = (w.flags & JNT_F_RAW_36_48) && (i == 36 || i == 48);
      blend_rotation(raw ? 1.0f : wt, w.flags & JNT_F_KEEP_SCALE);
      if (i + 1 < total) {
        // Bone lengths stay: the next joint sits along the blended x axis.
        f32 along = (e + 1)->trans[0] * cur->m[0][3];
        for (int k = 0; k < 3; ++k) slot(w, i + 1)->m[3][k] = cur->m[3][k] + along * cur->m[0][k];
      }
      break;
    }
    case JNT_CHAIN_END:
      if (e->blend) blend_rotation(wt, false);
      break;
  }
  return e + 1;
}

}  // extern "C"
