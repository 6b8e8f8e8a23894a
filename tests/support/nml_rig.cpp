#include "support/nml_rig.h"

#include <cstring>

#include "game1/actors/culling.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/field/game_loop.h"
#include "game1/nml/nml_internal.h"
#include "platform/device/vu0.h"
#include "platform/gs/gs.h"
#include "support/console_memory.h"

namespace zt {

bool nml_rig_reset() {
  if (!console_windows()) return false;
  memset(&pc_vu0, 0, sizeof pc_vu0);
  pc_vu0.vf[0][3] = 1.0f;
  pc_widescreen = 0;
  sRender.width = 512;
  sRender.height = 448;
  sRender.fpsm = 0;
  sRender.z_page = 0;
  sRender.tex_page = 448;
  DispEnv.lib.display = (u64)4 << 23;  // horizontal magnification 4
  zglPacketInit();
  zglStudioInit();
  GameLoopState.mode = 0;
  nml_lex_reset_for_tests();
  nml_model_reset_for_tests();
  nml_packet_reset_for_tests();
  // Rows the renderer's own resets leave alone start from zero in every test.
  memset(&nml::s_inLayout, 0, sizeof nml::s_inLayout);
  nml::s_inGblFogPara = {};
  zglCullingMapInit();
  nmlModelConstruct();
  return true;
}

sCamera *nml_rig_camera(int studio, ZglVector eye, ZglVector angles) {
  sCamera *c = &asStudioSource[studio].camera[0];
  zglCameraInit(c);
  c->active = 1;
  c->mode = 1;
  c->position = eye;
  c->angles = angles;
  zglCameraMove(c);
  zglCameraMove(c);
  return c;
}

}  // namespace zt
