/*
 * Turns HD textures on and off as a whole. Set-up reads the environment, scans the pack folder
 * and, if it finds names, builds the index, clears the other HD modules' state and starts the
 * mirror and loader threads. hd_on is set last, so hd_active stays false when set-up ends early.
 */
#include "platform/gs/hd/hd.h"

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_dump.h"
#include "platform/gs/hd/hd_hash.h"
#include "platform/gs/hd/hd_index.h"
#include "platform/gs/hd/hd_lookup.h"
#include "platform/gs/hd/hd_mirror.h"

namespace {
int hd_on;
}

const char *hd_setup(const HdTexOps *ops) {
  // A call while HD is on rescans nothing and reads just the tint flag again.
  if (hd_on) return pc_env_flag("ZORV_PC_TEXTURE_TINT") ? "#define HDTEX 1\n#define HDTINT 1\n" : "#define HDTEX 1\n";
  if (pc_env_flag("ZORV_PC_NO_TEXTURES")) return nullptr;
  const char *dir = pc_env_text("ZORV_PC_TEXTURE_DIR");
  const char *folder = dir[0] ? dir : "mods/textures";
  if (pc_variant.hd_ignore_list) hd_ignore_load(folder);
  hd_scan(folder, 0);
  // Runs ahead of the empty-pack exit, so dump settings are read even when the folder holds no
  // textures yet.
  hd_dump_settings();
  const int count = hd_name_count();
  if (count == 0) return nullptr;
  hd_index_build();
  long mb = 0;
  const bool set = pc_env_number("ZORV_PC_TEXTURE_MB", &mb);
  hd_set_budget(hd_budget_for(set, mb));
  hd_load_set_ops(ops);
  hd_load_reset(count);
  hd_mirror_reset();
  hd_clut_reset();
  hd_hash_reset();
  hd_lookup_reset();
  if (!hd_mirror_start() || !hd_load_start()) return nullptr;
  hd_on = 1;
  if (hd_any_soft()) pc_font_soft_shadow = 1;
  pc_log("hdtex: %u replacement textures in %s (budget %u MB)", (unsigned)count, folder,
         (unsigned)(hd_budget() >> 20));
  return pc_env_flag("ZORV_PC_TEXTURE_TINT") ? "#define HDTEX 1\n#define HDTINT 1\n" : "#define HDTEX 1\n";
}

bool hd_active(void) { return hd_on != 0; }

void hd_reset(void) {
  hd_on = 0;
  pc_font_soft_shadow = 0;
  hd_load_reset(0);
  hd_mirror_reset();
  hd_clut_reset();
  hd_hash_reset();
  hd_lookup_reset();
  hd_dump_reset();
  hd_index_reset();
}

bool hd_on_for_tests(int on) {
  // Switching off starts nothing and leaves running threads alone.
  if (on && (!hd_mirror_start() || !hd_load_start())) return false;
  hd_on = on;
  return true;
}
