/*
 * Loads the menu's three background layers and turns each into an actor in front of a fixed
 * camera. The layers' models and textures are read asynchronously, while the hierarchies and the
 * motion are read at once. As each read ends, bgLayerAdvance counts it on its layer and makes the
 * actors that have all they need; layers 1 and 2 also wait for the motion. The counters, pointers
 * and copies live in one static state, while the file memory comes from the load arena and is only
 * forgotten here, not freed.
 */
#include "game2/menu/menu_bg.h"

#include <cstring>

#include "game2/engine/cd_read.h"
#include "game2/engine/studio.h"
#include "game2/menu/menu_read.h"
#include "game2/render/fade.h"
#include "game2/render/pxy_model.h"
#include "platform/console/log.h"

namespace {

constexpr const char *HIERARCHY_PATHS[2] = {"nerumato\\model\\midle.zhr", "nerumato\\model\\front.zhr"};
constexpr const char *MOTION_PATH = "nerumato\\model\\menubg.zap";
constexpr u32 HIDDEN = ZORV_DRAW_FROZEN;             // 0x400: hides an actor of the pool
constexpr u32 SHOWN = ZORV_DRAW_FROZEN | ZORV_DRAW_SKIP_ONCE;  // 0x402 cleared: drawn
constexpr f32 VIEW_ANGLE = 0.6981317f;               // 40 degrees
constexpr f32 VIEW_DISTANCE = 14.0f;
constexpr s32 FADE_IN_FRAMES = 8;

struct BgState {
  // Per layer: 0 not started, 1 reads queued, 3 both files in, BG_LAYER_DONE settled. The motion's
  // counter goes straight from 0 to done.
  u8 counters[4];
  void *models[BG_LAYERS];
  void *textures[BG_LAYERS];
  alignas(16) u8 hierarchies[2][BG_HIERARCHY_BYTES];
  bool motion;  // the motion file is in the read buffer
  // The hierarchies and the motion as the actors read them: copied into
  // the load arena, console memory the motion layer accepts.
  u8 *shared;
};
BgState s;

// A non-zero counter makes a repeated call do nothing, so a layer is not read twice until
// bgLayerResetState clears it.
void start_layer(s32 layer) {
  if (s.counters[layer]) return;
  const BgLayerFiles &f = bgLayerFilePaths[layer];
  // Without an open arena there is nowhere to read to: the reads are not
  // started and the layer never shows.
  const bool arena = zglCdArenaGetStart() != nullptr;
  s.models[layer] = arena ? zglCdSectorAlloc(f.modelBytes) : nullptr;
  s.textures[layer] = arena ? zglCdSectorAlloc(f.textureBytes) : nullptr;
  // The tag carries layer and file: layer 2 reads its model under 4 and its texture under 5, and
  // bgLayerAdvance gets 2 back from either by halving.
  menu_read_async(f.model, s.models[layer], f.modelBytes, ZGL_LOAD_BG_LAYER, 2 * layer);
  menu_read_async(f.texture, s.textures[layer], f.textureBytes, ZGL_LOAD_BG_LAYER, 2 * layer + 1);
  ++s.counters[layer];
}

void load_motion() {
  if (s.counters[BG_LAYER_MOTION]) return;
  for (s32 i = 0; i < 2; ++i) {
    memset(s.hierarchies[i], 0, BG_HIERARCHY_BYTES);
    const s32 got = menu_read_now(HIERARCHY_PATHS[i], bgLayerReadBuffer, sizeof bgLayerReadBuffer);
    // A longer file is cut to the slot; a shorter or failed read leaves the rest zero.
    if (got > 0) memcpy(s.hierarchies[i], bgLayerReadBuffer, got < BG_HIERARCHY_BYTES ? got : BG_HIERARCHY_BYTES);
  }
  // The motion must be read last: it stays in the shared buffer, from which make_actor later
  // copies it.
  s.motion = menu_read_now(MOTION_PATH, bgLayerReadBuffer, sizeof bgLayerReadBuffer) > 0;
  s.counters[BG_LAYER_MOTION] = BG_LAYER_DONE;
}

// The layer's actor once both files are in (a counter of 3).
void make_actor(s32 layer) {
  u8 &c = s.counters[layer];
  if (c == BG_LAYER_DONE || c < 3 || bgLayerObjects[layer]) return;
  PxyModel *model = (PxyModel *)s.models[layer];
  if (!pxy_model_check(model) || !pxy_texture_check((TxyBlock *)s.textures[layer])) {
    pc_log("menu_bg: layer %d's files are no model and texture: the layer stays empty", (int)layer);
    c = BG_LAYER_DONE;
    return;
  }
  // Whichever of layers 1 and 2 comes first makes the one copy, laid out as two hierarchies and
  // then the motion; the other reuses it.
  if (layer > 0 && !s.shared) {
    s.shared = zglCdArenaGetStart() ? (u8 *)zglCdSectorAlloc(2 * BG_HIERARCHY_BYTES + BG_READ_BUFFER_BYTES) : nullptr;
    if (s.shared) {
      memcpy(s.shared, s.hierarchies, sizeof s.hierarchies);
      memcpy(s.shared + sizeof s.hierarchies, bgLayerReadBuffer, sizeof bgLayerReadBuffer);
    }
  }
  ZorvActor *a = ZorvActorAlloc();
  if (!a) {
    pc_log("menu_bg: no free actor for layer %d: tried again at the next read", (int)layer);
    // The counter stays at 3, so the next bgLayerAdvance, whichever layer it is for, tries again.
    return;
  }
  a->model = model;
  a->texture = s.textures[layer];
  if (layer > 0) {
    a->hierarchy = s.shared ? s.shared + BG_HIERARCHY_BYTES * (layer - 1) : nullptr;
    a->animData = s.shared && s.motion ? s.shared + sizeof s.hierarchies : nullptr;
    ZorvActorAllocMatrices(a);
    ZorvActorSetBlendFrames(a, 0.0f);
    ZorvActorSetBlendLocal(a);
    ZorvActorSetMode(a, layer == 1 ? 1 : 0);
  }
  memset(a->position, 0, sizeof a->position);
  memset(a->rotation, 0, sizeof a->rotation);
  bgLayerObjects[layer] = a;
  c = BG_LAYER_DONE;
}

}  // namespace

extern "C" {

const BgLayerFiles bgLayerFilePaths[BG_LAYERS] = {
    {"nerumato\\model\\back.pxy", 22528, "nerumato\\model\\back.txy", 92160},
    {"nerumato\\model\\midle.pxy", 86016, "nerumato\\model\\midle.txy", 26624},
    {"nerumato\\model\\front.pxy", 51200, "nerumato\\model\\front.txy", 10240},
};
alignas(16) u8 bgLayerReadBuffer[BG_READ_BUFFER_BYTES];
ZorvActor *bgLayerObjects[BG_LAYERS];
sCamera *bgLayerCamera;

void bgLayerInit(void) {
  s = {};
  memset(bgLayerObjects, 0, sizeof bgLayerObjects);
  bgLayerCamera = nullptr;
  bgLayerLoad(BG_LAYER_MOTION);
}

void bgLayerLoadAll(void) {
  bgLayerLoad(0);
  bgLayerLoad(BG_LAYER_MOTION);
  bgLayerLoad(1);
  bgLayerLoad(2);
}

void bgLayerLoad(s32 layer) {
  if (layer >= 0 && layer < BG_LAYERS)
    start_layer(layer);
  else if (layer == BG_LAYER_MOTION)
    load_motion();
}

void bgLayerAdvance(s32 tag) {
  if (tag < 0 || tag >= 2 * BG_LAYERS) {
    pc_log("menu_bg: a read with tag %d belongs to no layer: ignored", (int)tag);
    return;
  }
  u8 &c = s.counters[tag / 2];
  if (c != BG_LAYER_DONE) ++c;
  // All layers are tried, not just the tag's, since one may have been waiting for the motion or a
  // free actor.
  make_actor(0);
  if (s.counters[BG_LAYER_MOTION] != BG_LAYER_DONE) return;
  make_actor(1);
  make_actor(2);
}

// Ready means settled, not visible: a layer whose files failed the check also counts. The unsigned
// cast turns negative numbers away.
s32 bgLayerReady(s32 layer) { return (u32)layer < 4 && (s.counters[layer] & BG_LAYER_DONE) ? 1 : 0; }

void bgLayerCameraSetup(void) {
  if (!bgLayerCamera) {
    bgLayerCamera = zglStudioSelectGetActiveCamera(0);
    bgLayerCameraApply(bgLayerCamera);
  }
  // Hides the whole pool; bgLayerClearFlags then shows single layers, and bgLayerRelease lifts the
  // hiding from the rest.
  ZorvActorSetFlagAll(HIDDEN);
  fadeReset();
  fadeStartIn(FADE_IN_FRAMES);
}

void bgLayerCameraApply(sCamera *c) {
  if (!c) return;
  c->fov = VIEW_ANGLE;
  c->shootPlace = {0.0f, 0.0f, VIEW_DISTANCE, 1.0f};
  c->shootAngle = {0.0f, 0.0f, 0.0f, 0.0f};
  zglCameraSetWindow(c, 0, 0, 512, 448);
}

// Does nothing until bgLayerCameraSetup has found a camera and the layer has its actor.
void bgLayerClearFlags(s32 layer) {
  if (!bgLayerCamera || (u32)layer >= (u32)BG_LAYERS || !bgLayerObjects[layer]) return;
  bgLayerObjects[layer]->drawFlags &= ~SHOWN;
}

void bgLayerClearAllFlags(void) {
  for (s32 i = 0; i < BG_LAYERS; ++i) bgLayerClearFlags(i);
}

void bgLayerRelease(void) {
  for (ZorvActor *&a : bgLayerObjects) {
    if (a) ZorvActorRelease(a);
    a = nullptr;
  }
  for (s32 i = 0; i < ZorvActorPoolCount && ZorvActorPool; ++i) ZorvActorPool[i].drawFlags &= ~HIDDEN;
}

// Keeps the motion's counter and the hierarchies, so a later bgLayerLoadAll reads only the layers
// again. The shared copy is dropped with the other arena pointers and remade on demand. Call
// bgLayerRelease first: make_actor skips a layer whose actor is still set.
void bgLayerResetState(void) {
  for (s32 i = 0; i < BG_LAYERS; ++i) {
    s.models[i] = s.textures[i] = nullptr;
    s.counters[i] = 0;
  }
  s.shared = nullptr;
  bgLayerCamera = nullptr;
}
}

u8 bg_layer_counter(s32 layer) { return (u32)layer < 4 ? s.counters[layer] : 0; }

void bg_layer_reset_for_tests(void) {
  s = {};
  memset(bgLayerObjects, 0, sizeof bgLayerObjects);
  bgLayerCamera = nullptr;
}
