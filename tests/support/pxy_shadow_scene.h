// Shadow fixtures of the second game's renderer in tests: a model written
// into console memory and bound to a draw record ready to be drawn, and a
// batch of its parts in the draw-entry table.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "game2/render/pxy.h"
#include "game2/render/pxy_packet.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"
#include "support/pxy_vu1.h"

namespace zt {

// The model at `at` bound to a fresh record: identity draw matrices, the
// light, transparencies 1, no fog, shown and visible to camera 0. False
// when the renderer refuses the model.
inline bool pxy_shadow_bind(PxyDrawRecord &r, u32 at, const PxyModelDesc &d, sLightSet *light) {
  const std::string bytes = pxy_model(d);
  std::memcpy(bytes_at(at), bytes.data(), bytes.size());
  r = PxyDrawRecord{};
  if (!pxy_record_bind_model(&r, (PxyModel *)bytes_at(at))) return false;
  zglMatrixUnit(&r.nmlModelDrawMatrix);
  zglMatrixUnit(&r.nmlModelDrawInverseMatrix);
  r.pxyCurrentLight = light;
  r.pxyReflTransparency = r.pxyCircleShadowScale = r.pxyShadowAlpha = 1.0f;
  r.pxyCameraVisible[0] = 1;
  r.pxyColorLimitR = PXY_NO_FOG;
  r.nmlRenderStatus = PXY_STATUS_FORCED_VISIBLE;
  r.pxyShadowHeightUpper = 0.5f;
  r.pxyShadowHeightLower = -1.0f;
  return true;
}

// The record's parts as a batch from entry `first` of the draw-entry table.
inline void pxy_shadow_batch(PxyBatch &b, PxyDrawRecord &r, s16 first) {
  b = PxyBatch{};
  b.first = first;
  b.count = s16(r.pxyCurrentHeader->partCount);
  b.record = &r;
  for (s32 i = 0; i < b.count; ++i) pxyDrawEntryTable[first + i] = {&r.pxyParts[i], &r};
}

// The test microprograms into the five program modes' buffers, and out.
inline std::vector<PxyVu1Slot> pxy_rig_vu1_slots() {
  std::vector<PxyVu1Slot> s;
  for (const PxyProgramMode &m : pxyProgramModes) s.push_back({m.image, m.size, m.capacity});
  return s;
}
inline void pxy_rig_vu1_fill() { pxy_vu1_fill(pxy_rig_vu1_slots().data()); }
inline void pxy_rig_vu1_clear() { pxy_vu1_clear(pxy_rig_vu1_slots().data()); }

}  // namespace zt
