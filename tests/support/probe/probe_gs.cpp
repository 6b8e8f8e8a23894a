// Probe commands of the GS emulation.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_readout.h"
#include "platform/gs/soft/soft.h"
#include "support/gs_ring_scene.h"
#include "support/gs_scene.h"
#include "support/probe/probe.h"

namespace {

int cmd_gs_init(int, char **) {
  // The GS start-up, then one small packet through whatever it started;
  // the OpenGL context is made and let go as the headless window does.
  gs_soft_init();
  gsgl_init();
  if (gsgl_wanted() && gsgl_context()) gsgl_release();
  gs_init();
  const u64 packet[4] = {1 | 1ull << 15 | 1ull << 60, 0xE, 0x40, 0x3B};  // A+D: TEXA = 0x40
  gif_transfer(3, packet, 2);
  gs_flush();
  printf("workers=%d gif_thread=%d band_sh=%d widescreen=%d gl=%d\n", gs_workers(), gif_threaded,
         gs_band_sh_for_tests(), pc_widescreen, gs_gl.load());
  return 0;
}
PROBE_COMMAND("gs-init", cmd_gs_init);

}  // namespace

namespace {

// Draws the mixed scene with the workers the environment asks for and
// prints a digest of GS memory.
int cmd_gs_scene(int, char **) {
  gs_soft_init();
  gs_init();
  zt::GifPacket p;
  zt::add_mixed_scene(p);
  gif_transfer(3, p.data(), p.size());
  gs_flush();
  // With the GIF thread idle this thread can act as the ring's producer.
  static u8 own_arena[1 << 16];
  if (!gs_arena_for_tests()) gs_set_arena_for_tests(own_arena);  // without workers there is none
  zt::add_ring_commands(gs_arena_for_tests());
  gs_flush_workers();
  printf("workers=%d digest=%016llx readout=%016llx ready=%d\n", gs_workers(),
         (unsigned long long)zt::gs_mem_digest(gs_mem, GS_MEM_BYTES),
         (unsigned long long)zt::gs_mem_digest((const u8 *)gs_ro.ro_buf[0], 256 * 224 * 4), gs_ro.ro_ready);
  return 0;
}
PROBE_COMMAND("gs-scene", cmd_gs_scene);

}  // namespace

namespace {

// gl-shader-fails: the renderer's context, then a compute shader that does
// not compile, on another thread while this one waits; an exit handler
// says whether the program ended through exit().
void said_exit(void) { fprintf(stderr, "probe: exit handlers ran\n"); }

void *compile_broken(void *) {
  SDL_GL_MakeCurrent(gl_win, gl_ctx);
  const char *parts[] = {"#version 430\n", "layout(local_size_x = 64) in;\nvoid main() { undefined_call(); }\n"};
  gl_shader(GL_COMPUTE_SHADER, 2, parts, "broken");
  fprintf(stderr, "probe: the broken shader compiled\n");
  return nullptr;
}

int cmd_gl_shader_fails(int, char **) {
  atexit(said_exit);
  if (!gsgl_context()) return 2;
  gsgl_release();
  pthread_t t;
  pthread_create(&t, nullptr, compile_broken, nullptr);
  pthread_join(t, nullptr);
  return 0;
}
PROBE_COMMAND("gl-shader-fails", cmd_gl_shader_fails);

}  // namespace
