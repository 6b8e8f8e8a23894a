// What the GS start-up takes from the environment, and the start-up itself
// in a program of its own.
#include "platform/gs/gs.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <string>

#include "support/process.h"

namespace {

// Checks the start-up choices at two levels. The first test calls gs_config_from_env in this
// process under a table of environments, and the second runs zorv_probe with the argument gs-init
// for each case and compares what it prints. The first test's cases share the process environment,
// so the variables in this array are unset before each case and once more at the end. A variable
// that a case sets but this array lacks would leak into the cases after it.
const char *const vars[] = {"ZORV_PC_GS_THREADS", "ZORV_PC_RENDERER", "ZORV_PC_NO_GIF_THREAD",
                            "ZORV_PC_GS_BAND_LINES", "ZORV_PC_WIDESCREEN"};

struct EnvCase {
  const char *name;
  std::vector<std::pair<const char *, const char *>> env;
  int workers;  // -1: half the processors
  int want_gl, band_sh, gif_thread, widescreen;
};

// Counts the CPUs this process may run on, not those in the machine: pinned to 5, it gives 5 / 2 =
// 2, and 40 give 20, cut to 14. A single CPU gives 0, so the table writes half > 0 where the GIF
// thread depends on there being workers.
int half_the_processors() {
  cpu_set_t set;
  sched_getaffinity(0, sizeof set, &set);
  int w = CPU_COUNT(&set) / 2;
  return w > 14 ? 14 : w;
}

TEST(GsConfig, EnvironmentChoices) {
  const int half = half_the_processors();
  // The band_sh values are base-2 logarithms, rounded down and capped at 6: 12 lines give 3, as 8
  // <= 12 < 16, and 1000 give 6 rather than 9. Turning the GIF thread off is expected to turn
  // want_gl off too.
  const EnvCase cases[] = {
      {"defaults", {}, -1, 0, 3, half > 0, 0},
      {"no workers: no GIF thread", {{"ZORV_PC_GS_THREADS", "0"}}, 0, 0, 3, 0, 0},
      {"20 threads give 14", {{"ZORV_PC_GS_THREADS", "20"}}, 14, 0, 3, 1, 0},
      {"-3 gives none", {{"ZORV_PC_GS_THREADS", "-3"}}, 0, 0, 3, 0, 0},
      {"past 32 bits gives 14", {{"ZORV_PC_GS_THREADS", "99999999999"}}, 14, 0, 3, 1, 0},
      {"far below gives none", {{"ZORV_PC_GS_THREADS", "-99999999999999999999999"}}, 0, 0, 3, 0, 0},
      {"band past 32 bits", {{"ZORV_PC_GS_BAND_LINES", "99999999999"}}, -1, 0, 6, half > 0, 0},
      {"not halved", {{"ZORV_PC_GS_THREADS", "3"}}, 3, 0, 3, 1, 0},
      {"no GIF thread", {{"ZORV_PC_GS_THREADS", "3"}, {"ZORV_PC_NO_GIF_THREAD", "1"}}, 3, 0, 3, 0, 0},
      {"band 1", {{"ZORV_PC_GS_BAND_LINES", "1"}}, -1, 0, 0, half > 0, 0},
      {"band 12", {{"ZORV_PC_GS_BAND_LINES", "12"}}, -1, 0, 3, half > 0, 0},
      {"band 1000", {{"ZORV_PC_GS_BAND_LINES", "1000"}}, -1, 0, 6, half > 0, 0},
      {"band 2", {{"ZORV_PC_GS_BAND_LINES", "2"}}, -1, 0, 1, half > 0, 0},
      {"gl: a GIF thread even without workers", {{"ZORV_PC_RENDERER", "gl"}}, -1, 1, 3, 1, 0},
      {"gl, no workers", {{"ZORV_PC_RENDERER", "gl"}, {"ZORV_PC_GS_THREADS", "0"}}, 0, 1, 3, 1, 0},
      {"gl without GIF thread", {{"ZORV_PC_RENDERER", "gl"}, {"ZORV_PC_NO_GIF_THREAD", "1"}}, -1, 0, 3, 0, 0},
      {"gl2", {{"ZORV_PC_RENDERER", "gl2"}}, -1, 0, 3, half > 0, 0},
      {"GL", {{"ZORV_PC_RENDERER", "GL"}}, -1, 0, 3, half > 0, 0},
      {"widescreen 0", {{"ZORV_PC_WIDESCREEN", "0"}}, -1, 0, 3, half > 0, 0},
      {"widescreen empty", {{"ZORV_PC_WIDESCREEN", ""}}, -1, 0, 3, half > 0, 0},
      {"widescreen 1", {{"ZORV_PC_WIDESCREEN", "1"}}, -1, 0, 3, half > 0, 1},
      {"widescreen yes", {{"ZORV_PC_WIDESCREEN", "yes"}}, -1, 0, 3, half > 0, 1},
      {"widescreen x", {{"ZORV_PC_WIDESCREEN", "x"}}, -1, 0, 3, half > 0, 1},
  };
  for (const auto &c : cases) {
    // Also drops values inherited from the shell, without which the defaults case would depend on
    // who runs the test.
    for (const char *v : vars) unsetenv(v);
    for (const auto &e : c.env) setenv(e.first, e.second, 1);
    GsConfig g = gs_config_from_env();
    EXPECT_EQ(g.workers, c.workers < 0 ? half : c.workers) << c.name;
    EXPECT_EQ(g.want_gl, c.want_gl) << c.name;
    EXPECT_EQ(g.band_sh, c.band_sh) << c.name;
    EXPECT_EQ(g.gif_thread, c.gif_thread) << c.name;
    EXPECT_EQ(g.widescreen, c.widescreen) << c.name;
  }
  // The last case leaves ZORV_PC_WIDESCREEN=x behind, which later tests in this process would
  // otherwise see.
  for (const char *v : vars) unsetenv(v);
}

TEST(GsInit, StartsTheThreadsAndTheRendererItChose) {
  // These two are only the start of a message, because they are searched for and not compared
  // whole. llvmpipe is Mesa's software rasterizer, so the gl case needs a machine where Mesa picks
  // it.
  const std::string gl_line = "[pc] gsgl: llvmpipe", gl_warning = "[pc] gsgl: warning: this is a software OpenGL";
  const std::string no_context = "[pc] gsgl: no OpenGL context for the GPU GS\n";
  const std::string fallback = "[pc] gsgl: no GPU renderer, falling back to the software GS\n";
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> env;
    // Standard output must match this exactly, while lines and absent are searched for in standard
    // error.
    std::string out;
    std::vector<std::string> lines;  // in this order
    std::vector<std::string> absent;
  };
  // In the case without a display one worker is asked for, yet workers=0 and gif_thread=1 are
  // expected beside gl=0: falling back to the software GS does not bring the worker back.
  const Case cases[] = {
      {"no workers", {{"ZORV_PC_GS_THREADS", "0"}}, "workers=0 gif_thread=0 band_sh=3 widescreen=0 gl=0\n", {}, {"gsgl"}},
      {"workers",
       {{"ZORV_PC_GS_THREADS", "2"}, {"ZORV_PC_WIDESCREEN", "1"}},
       "workers=2 gif_thread=1 band_sh=3 widescreen=1 gl=0\n",
       {},
       {"gsgl"}},
      // SDL's offscreen driver gives Mesa's OpenGL through EGL: the
      // renderer runs on the GIF thread, without workers.
      {"gl on EGL",
       {{"ZORV_PC_GS_THREADS", "1"}, {"ZORV_PC_RENDERER", "gl"}, {"ZORV_PC_GS_BAND_LINES", "64"},
        {"SDL_VIDEODRIVER", "offscreen"}},
       "workers=0 gif_thread=1 band_sh=6 widescreen=0 gl=1\n",
       {gl_line, " / 4.5", gl_warning, "[pc] gsgl: drawing at 1x (ZORV_PC_GL_SCALE=auto)\n"},
       {fallback}},
      {"gl without a display",
       {{"ZORV_PC_GS_THREADS", "1"}, {"ZORV_PC_RENDERER", "gl"}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ""}},
       "workers=0 gif_thread=1 band_sh=3 widescreen=0 gl=0\n",
       {"[pc] gsgl: SDL video: ", no_context, fallback},
       {gl_line}},
      {"GL", {{"ZORV_PC_GS_THREADS", "1"}, {"ZORV_PC_RENDERER", "GL"}}, "workers=1 gif_thread=1 band_sh=3 widescreen=0 gl=0\n",
       {}, {"gsgl"}},
      {"gl2", {{"ZORV_PC_GS_THREADS", "1"}, {"ZORV_PC_RENDERER", "gl2"}}, "workers=1 gif_thread=1 band_sh=3 widescreen=0 gl=0\n",
       {}, {"gsgl"}},
      {"gl without the GIF thread",
       {{"ZORV_PC_GS_THREADS", "1"}, {"ZORV_PC_RENDERER", "gl"}, {"ZORV_PC_NO_GIF_THREAD", "1"},
        {"SDL_VIDEODRIVER", "offscreen"}},
       "workers=1 gif_thread=0 band_sh=3 widescreen=0 gl=0\n",
       {},
       {"gsgl"}},
  };
  for (const auto &c : cases) {
    zt::RunOptions o;
    o.args = {"gs-init"};
    o.env = c.env;
    // A new process for each case keeps the threads and the renderer of one start-up away from the
    // next.
    auto r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.name << "\n" << r.err;
    size_t at = 0;
    for (const std::string &line : c.lines) {
      size_t next = r.err.find(line, at);
      EXPECT_NE(next, std::string::npos) << c.name << ": no \"" << line << "\" (in order) in\n" << r.err;
      // Searching on from the end of the match is what checks the order. A missing line leaves the
      // position alone, so the lines after it are still looked for and reported separately.
      if (next != std::string::npos) at = next + line.size();
    }
    for (const std::string &line : c.absent) EXPECT_EQ(r.err.find(line), std::string::npos) << c.name << "\n" << r.err;
  }
}

}  // namespace
