/*
 * Puts the model renderer into a known state for a test, then helps the test place cameras and run
 * what the renderer built. The reset has to come first, since it initialises the packets and
 * studios that the other helpers work on. Running a packet closes the current one and hands its
 * start to the shared VU1 rig, whose kicks a test can collect.
 */
#include "support/nml_rig.h"

#include <cstring>

#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/nml/culling.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/vu0.h"
#include "platform/device/vu1_mem.h"
#include "platform/gs/gs.h"
#include "support/console_memory.h"
#include "support/nml_vu1.h"
#include "support/vu1_rig.h"

namespace zt {

bool nml_rig_reset() {
  if (!console_windows()) return false;
  memset(&pc_vu0, 0, sizeof pc_vu0);
  // VF0 reads as (0, 0, 0, 1) on the hardware, so the w that the memset cleared is put back.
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
  sRender.disp_next = 112;
  sRender.packet_full = 0;
  GameLoopState.flags = 0;
  nml_lex_reset_for_tests();
  nml_model_reset_for_tests();
  nml_packet_reset_for_tests();
  nml_block_reset_for_tests();
  nml_ucode_reset_for_tests();
  nml_entry_reset_for_tests();
  nml_flush_reset_for_tests();
  nml::s_nRenderCancel = nml::s_nRenderCancelOld = 0;
  nml::s_nCount = 0;
  nml::s_nPause = 0;
  // This leaves the program packets empty, so a test that needs microprograms calls nml_vu1_fill
  // after the reset.
  nml_vu1_clear();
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

void nml_rig_fresh_vu1() { vu1_rig_fresh(); }

void nml_rig_run_packet() {
  ZglPacket *p = zglPacketGetCurrent();
  // The chain walk stops at this END tag, so it must be in place before the packet runs.
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  vu1_rig_run_chain(p->pk.start);
}

void nml_rig_tap_kicks(std::vector<std::vector<u32>> *out) { vu1_rig_tap_kicks(out); }

}  // namespace zt
