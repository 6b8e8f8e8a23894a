#include "game2/battle/gr_view.h"

#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"

namespace {

bool camera0(GrCamera *out) {
  // Before the first studio is chosen there is no camera to read.
  if (!pCurrentStudio) return false;
  const sCamera *c = zglStudioGetCamera2(0);
  *out = {&c->clipMatrix, &c->viewportScale, &c->viewportOffset};
  return true;
}

}  // namespace

constinit const GrViewBinding grView = {{&sRender.sRenderFlipBase, &sRender.sRenderDisplayBase}, camera0};
