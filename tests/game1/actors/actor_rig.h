// A fixture character for the actor table: the joint fixture's skeleton and
// two-key motion (as a one-entry pack), a lex model, in console memory; and
// for the resource loads, fixture discs whose first archive holds the model
// and motion files the loader names.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "support/lex_model.h"
#include "support/scene_files.h"
#include "tests/game1/actors/joint_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace ar {

constexpr u32 MODEL_AT = 0x01300000u;
constexpr u32 PACK_AT = 0x01340000u;
constexpr u32 BIG_JOINTS_AT = 0x01360000u;
constexpr u32 TEXTURE = 0x00ABC000u;  // a texture handle, never read here
// The resource slots' arena, clear of the fixtures above.
constexpr u32 ARENA_AT = 0x01800000u, ARENA_BYTES = 0x00400000u;

// The bytes of the joint fixture's skeleton and of a pack of its motion.
inline std::string text_of(const std::vector<u8> &v) { return std::string(v.begin(), v.end()); }
inline std::string joints_file() { return text_of(zt::joint_data(jt::skeleton())); }
inline std::string pack_file(const jt::Motion &m = jt::Motion()) {
  zt::AnimPack p;
  p.entries = {jt::motion_bytes(m)};
  p.attrs = {0};
  return text_of(zt::anim_pack(p));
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

// A fresh table, empty slots over the arena, the game's model tables.
inline void reset() {
  GameResourceInit((s32)ARENA_AT, (s32)ARENA_BYTES);
  res_set_motion_rows_for_tests(nullptr);
  ModelPath = 0;
  ACT_init();
}

// After a test: the CD layer and the tables as they were.
inline void leave() {
  zt_cd::leave_cd();
  res_set_motion_rows_for_tests(nullptr);
  ModelPath = 0;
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
