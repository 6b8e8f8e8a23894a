#include "game1/field/game_camera.h"

#include <cstring>

#include "game1/engine/studio.h"
#include "game1/field/game_loop.h"
#include "game1/field/undu.h"
#include "platform/console/services.h"

namespace {

constexpr u32 kCameraBlockKind = 256;
constexpr u32 kDefaultBlock = 0x8000;

struct GameCameraState {
  const void *block;  // the camera block of the current id
  sCamera save_cam;   // studio camera 0 while a menu runs
  bool saved = false;
};
GameCameraState s;

}  // namespace

extern "C" {

sCfCameraDefine CfCameraDefine[CF_CAMERA_DEFINES];

void GameCameraReset(void) {
  for (sCfCameraDefine &d : CfCameraDefine) {
    memset(&d, 0, sizeof d);
    d.fov = 0.69813174f;
    d.follow = {15, 0.05f, 60, 0.05f};
    d.angle[0] = -0.3926991f;
    d.distance = 3.0f;
    d.hokan[0] = d.hokan[1] = 0.03f;
  }
  GameLoopState.cameraMode = 1;
  GameLoopState.cameraFlags |= CF_CAMERA_SNAP;
  // A fresh id, so the change below takes block 0.
  GameLoopState.cameraWork[0] = -1;
  GameCameraChangeID(0, 0, 0);
}

const void *GameCameraChangeID(s32 id, s32, s32) {
  if ((s16)id == GameLoopState.cameraWork[0]) return s.block;
  const void *block = UnduDataGetHeader(kCameraBlockKind, (u32)id);
  if (!block) block = UnduDataGetHeader(kCameraBlockKind, kDefaultBlock);
  s.block = block;
  GameLoopState.cameraWork[0] = (s16)id;
  GameLoopState.cameraFlags |= CF_CAMERA_CHANGED;
  return block;
}

// Least form until the field camera lands: the studio camera stays put.
void GameCamera(void) { PC_STUB("field", "GameCamera"); }

void GameCameraStateSave(void) {
  if (const sCamera *c = zglStudioGetCamera2(0)) {
    s.save_cam = *c;
    s.saved = true;
  }
  GameLoopState.savedGameCamera = GameLoopState.gameCamera;
}

void GameCameraStateRestore(void) {
  if (sCamera *c = zglStudioGetCamera2(0); c && s.saved) *c = s.save_cam;
  GameLoopState.gameCamera = GameLoopState.savedGameCamera;
}

}  // extern "C"
