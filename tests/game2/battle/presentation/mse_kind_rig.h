// What the tests of the programmed effect kinds add to the effects' rig:
// objects fired through the table, the image sets' lookup answering with
// stand-in models (their submissions counted) and primitives per frame.
#pragma once
#include <string>
#include <vector>

#include "game2/battle/presentation/mse_kind.h"
#include "mse_rig.h"

namespace mse_rig {

struct KindRig : Rig {
  static inline std::vector<std::string> submitted;
  static inline bool haveImages = true;
  alignas(16) static inline u8 standIn[256];
  EffectTexPrm *(*lookup)(const char *, s32, EffectTexPrm *) = nullptr;
  s32 (*submit)(PxyModel *) = nullptr;

  void SetUp() override {
    Rig::SetUp();
    lookup = mse_image_lookup, submit = mse_model_submit;
    submitted.clear();
    haveImages = true;
    mse_image_lookup = [](const char *name, s32, EffectTexPrm *out) -> EffectTexPrm * {
      if (!haveImages) return nullptr;
      *out = {};
      out->tex0 = 0x1234;
      out->model = standIn, out->texture = standIn + 128;
      last_name() = name;
      return out;
    };
    mse_model_submit = [](PxyModel *) -> s32 {
      submitted.push_back(last_name());
      return 1;
    };
  }
  void TearDown() override {
    mse_image_lookup = lookup, mse_model_submit = submit;
    Rig::TearDown();
  }
  static std::string &last_name() {
    static std::string n;
    return n;
  }

  // The first live object after firing the entry (not one it released).
  static MSeObj *fire(const MSeFireEntry &e) {
    MSeFire(&e);
    for (s32 i = 0; i < MSE_OBJ_COUNT; ++i) {
      const MSeObj &o = MSeObjPool[i];
      if ((o.flags & (MSE_OBJ_LIVE | MSE_OBJ_FREE_ASKED)) == MSE_OBJ_LIVE && mse_head(&MSeObjPool[i]).fire.kind == e.kind)
        return &MSeObjPool[i];
    }
    return nullptr;
  }
  // The primitives one frame of the four passes sends, and the models it
  // submits.
  static zt::GifTold frame_told(size_t *models = nullptr) {
    const size_t before = submitted.size();
    zt::GifTold t = zt::gif_told(sent([] { frame(); }));
    if (models) *models = submitted.size() - before;
    return t;
  }
};

inline bool near3(const ZglVector &a, const ZglVector &b, f32 eps = 1e-4f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
inline ZglVector pos_of(const ZglMatrix &m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f}; }

}  // namespace mse_rig
