// Stand-ins until the studios are built: each says so once.
#include "game2/engine/studio.h"

#include "platform/console/log.h"

namespace {

// One studio's eight cameras until the studios are built.
constexpr s32 STUDIO_CAMERAS = 8;
sCamera studio_cameras[STUDIO_CAMERAS];

}  // namespace

extern "C" {
void zglStudioUpdate(void) { PC_STUB("studio", "zglStudioUpdate"); }
void zglStudioInit(void) { PC_STUB("studio", "zglStudioInit"); }
void zglStudioMainCameraInit(void) { PC_STUB("studio", "zglStudioMainCameraInit"); }

void zglStudioSetup(void) {
  zglStudioInit();
  zglStudioMainCameraInit();
}

sCamera *zglStudioGetCamera2(s32 index) {
  PC_STUB("studio", "zglStudioGetCamera2");
  // A number outside 0-7 would reach past the studio: camera 0 answers.
  if (index < 0 || index >= STUDIO_CAMERAS) index = 0;
  return &studio_cameras[index];
}
}
