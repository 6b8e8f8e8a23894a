// What the actor tests share: the pool over a fresh renderer with studio
// 0's camera 0 at the origin looking down -z, and a model block that holds
// a second model after its own.
#pragma once
#include <string>

#include "game2/engine/studio.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/pxy_batch.h"
#include "support/bytes.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/studio_camera.h"

namespace zt {

// The camera studio 0 had goes to `saved`, to be put back.
inline bool actor_render_rig(sCamera &cam, sCamera &saved) {
  if (!pxy_rig_reset()) return false;
  rg_heap_reset_for_tests();
  pxy_model_reset_for_tests();
  pxy_batch_reset_for_tests();
  pxy_construct_state();
  ZorvActorPoolInitDefault();
  studio_camera_at_origin(cam);
  cam.active = 1;
  saved = asStudioSource[0].camera[0];
  asStudioSource[0].camera[0] = cam;
  return true;
}

// The second model 16-byte aligned behind the first, named by header word
// 0xD0; `second_at` gets its offset.
inline std::string pxy_with_second(const PxyModelDesc &first, const PxyModelDesc &second, uint32_t *second_at) {
  std::string bytes = pxy_model(first);
  bytes.resize((bytes.size() + 15) & ~size_t(15), '\0');
  *second_at = (uint32_t)bytes.size();
  bytes += pxy_model(second);
  put_u32(bytes, 0xD0, *second_at);
  put_u32(bytes, 0x0C, (uint32_t)bytes.size());
  return bytes;
}

}  // namespace zt
