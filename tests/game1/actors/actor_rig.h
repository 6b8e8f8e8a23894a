// A fixture character for the actor table: the joint fixture's skeleton and
// two-key motion (as a one-entry pack), a lex model, the resource record
// that names them, all in console memory and loadable by resource id.
#pragma once
#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/field/resource.h"
#include "support/lex_model.h"
#include "tests/game1/actors/joint_rig.h"

namespace ar {

constexpr u32 MODEL_AT = 0x01300000u;
constexpr u32 PACK_AT = 0x01340000u;
constexpr u32 RECORDS_AT = 0x01350000u;  // 16 bytes a record
constexpr u32 BIG_JOINTS_AT = 0x01360000u;
constexpr u32 TEXTURE = 0x00ABC000u;     // a texture handle, never read here

inline u32 *record_at(int n) { return zt::words_at(RECORDS_AT + 16u * (u32)n); }

// A model resource record {model, texture, joint data} made loadable.
inline u32 *model_record(int n, u32 res_id, const void *model, const void *joints, u32 texture = TEXTURE) {
  u32 *r = record_at(n);
  r[0] = (u32)(uintptr_t)model;
  r[1] = texture;
  r[2] = (u32)(uintptr_t)joints;
  r[3] = 0;
  res_set_file_for_tests(RES_KIND_MODEL, res_id, r);
  return r;
}

inline LexModel *model(const char *name = "chr_body", int parts = 1, u32 at = MODEL_AT) {
  zt::LexModelDesc d = zt::rigid_model(parts);
  d.name = name;
  return (LexModel *)(uintptr_t)zt::write_lex(at, d).model;
}

// The joint fixture's skeleton and its motion as pack entry 0.
inline const void *joints() { return (const void *)(uintptr_t)zt::place(jt::JOINTS_AT, zt::joint_data(jt::skeleton())); }
inline void *pack(const jt::Motion &m = jt::Motion()) {
  zt::AnimPack p;
  p.entries = {jt::motion_bytes(m)};
  p.attrs = {0};
  return (void *)(uintptr_t)zt::place(PACK_AT, zt::anim_pack(p));
}

// A skeleton of n plain joints in a row, for relations that name high joints.
inline const void *row_of_joints(int n, u32 at = BIG_JOINTS_AT) {
  zt::Skeleton s;
  s.group_a = (u16)n;
  for (int i = 0; i < n; ++i) s.elements.push_back({JNT_PLAIN, (u16)(i ? i - 1 : 0), {0, 0.1f, 0}});
  return (const void *)(uintptr_t)zt::place(at, zt::joint_data(s));
}

// The root matrix of an actor as a plain matrix: scale, then the angles
// about z, y, x in that order of application, then the position.
inline jt::Mat root_of(const sActor &a) {
  const jt::Mat r = zt::dmul(zt::dmul(jt::rot_z(a.rotation[2]), jt::rot_y(a.rotation[1])), jt::rot_x(a.rotation[0]));
  return zt::dmul(zt::dmul(jt::scale({a.scale.x, a.scale.y, a.scale.z}), r),
                  jt::translate({a.position.x, a.position.y, a.position.z}));
}

// A fresh table and resource list.
inline void reset() {
  res_reset_for_tests();
  ACT_init();
}

// A live character with the fixture's model, skeleton and motion 0 playing.
inline sActor *character(int slot = -1, u16 id = 0x1234) {
  sActor *a = ACT_create(slot, id);
  a->model = model();
  a->texture = TEXTURE;
  a->joints = joints();
  ACT_allocMatrix(a, -1);
  ACT_setModelWrapper(a);
  ACT_initMotion(a);
  a->packs[0] = pack();
  ACT_setMotion(a, 0);
  return a;
}

}  // namespace ar
