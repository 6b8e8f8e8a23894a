// The 3-D background of the main menu and the file, configuration and
// battle result screens: three layered models (back, middle, front), read
// a layer at a time; the middle and front share one motion. An actor is
// made for a layer once both its files are in. (The first game's menu
// background, game1/menu/menu_bg.cpp, is another design over its own
// renderer: the same name, another file.)
#pragma once
#include "game2/engine/camera.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/types.h"

enum : s32 { BG_LAYERS = 3, BG_LAYER_MOTION = 3, BG_HIERARCHY_BYTES = 512, BG_READ_BUFFER_BYTES = 2048 };
constexpr u8 BG_LAYER_DONE = 128;

struct BgLayerFiles {
  const char *model;
  u32 modelBytes;
  const char *texture;
  u32 textureBytes;
};

extern "C" {
extern const BgLayerFiles bgLayerFilePaths[BG_LAYERS];
extern u8 bgLayerReadBuffer[BG_READ_BUFFER_BYTES];
extern ZorvActor *bgLayerObjects[BG_LAYERS];
extern sCamera *bgLayerCamera;

// Everything forgotten, then the hierarchies and the motion read.
void bgLayerInit(void);
// Layer 0, the hierarchies and motion, layer 1, layer 2.
void bgLayerLoadAll(void);
// Starts a layer's reads (0-2) or reads the hierarchies and motion (3);
// a layer already started is left alone.
void bgLayerLoad(s32 layer);
// The layer read with this tag has come in.
void bgLayerAdvance(s32 tag);
// Non-zero when the layer (0-3) is complete.
s32 bgLayerReady(s32 layer);
// The camera taken over on the first call after a reset; every call hides
// the pool's actors and starts an 8-frame fade-in.
void bgLayerCameraSetup(void);
// The menu's camera: the 40-degree view from 14.0 back, angles cleared,
// the whole screen (the background's set-up and the menu scene's).
void bgLayerCameraApply(sCamera *camera);
// The layer's actor shown (only once the camera is set up).
void bgLayerClearFlags(s32 layer);
void bgLayerClearAllFlags(void);
// The layer actors released; the pool's actors shown again.
void bgLayerRelease(void);
// Forgets every layer read into the read service's arena and the camera.
void bgLayerResetState(void);
}

// A layer's counter (0-3): 0 not started, counting reads, 128 complete.
u8 bg_layer_counter(s32 layer);
// Every counter, buffer, actor pointer and the camera forgotten, nothing read.
void bg_layer_reset_for_tests(void);
