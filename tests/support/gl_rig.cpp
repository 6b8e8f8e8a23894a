/*
 * Plays the same GIF data through the software path and the GPU in one process, on state shared
 * with the whole program: gs_mem, the GS registers and the GL buffers. gl_rig_up has to succeed
 * first, since the reset and the memory reads use what it sets up.
 */
#include "support/gl_rig.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/env.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/soft/soft.h"
#include "platform/machine.h"

namespace zt {

namespace {

// -1 is not tried yet, 0 failed, 1 ready; a failure is kept too, so later calls don't try again.
int up = -1;
unsigned up_machine;  // the reset before the test that set it up

}  // namespace

bool gl_rig_up() {
  if (up >= 0) return up;
  if (!pc_env_text("SDL_VIDEODRIVER")[0]) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  gs_soft_init();
  gsgl_init();
  up = gsgl_context() && gsgl_setup();
  up_machine = pc_machine_reset_count;
  return up;
}

bool gl_rig_fresh() { return up > 0 && up_machine == pc_machine_reset_count; }

void gl_rig_reset(const u8 *mem) {
  gl_rig_renderer(false);
  if (mem)
    memcpy(gs_mem, mem, GS_MEM_BYTES);
  else
    memset(gs_mem, 0, GS_MEM_BYTES);
  gs_regs_reset();
  gs_trx_reset();
  gs_ring_reset(0);
  gl_trx_reset();
  gl_targets_reset();
  // The GPU's copy is filled from gs_mem as just set, so both sides start from the same bytes.
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_MEM]);
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GS_MEM_BYTES, gs_mem);
}

void gl_rig_renderer(bool gpu) {
  gif_threaded = 0;
  gs_set_workers_for_tests(0);
  gs_gl.store(gpu);
  gs_sw_off.store(gpu);
}

GlRigRun gl_rig_both(const void *data, u32 size, const u8 *mem) {
  GlRigRun r;
  gl_rig_reset(mem);
  gif_transfer_now(3, data, size);
  // Copied out now, because the next reset overwrites gs_mem. That reset also selects the software
  // path, so the GPU is switched on only after it.
  r.soft.assign(gs_mem, gs_mem + GS_MEM_BYTES);
  gl_rig_reset(mem);
  gl_rig_renderer(true);
  gif_transfer_now(3, data, size);
  r.gpu = gl_rig_mem();
  gl_rig_renderer(false);
  return r;
}

std::vector<u8> gl_rig_mem() {
  std::vector<u8> m(GS_MEM_BYTES);
  gsgl_read_mem(m.data());
  return m;
}

std::vector<u8> gl_rig_raw_mem() {
  gl_drain();
  std::vector<u8> m(GS_MEM_BYTES);
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_MEM]);
  gl_api::GetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GS_MEM_BYTES, m.data());
  return m;
}

}  // namespace zt
