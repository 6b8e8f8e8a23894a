// The launcher's settings file (davozov.ini, and an older launcher.ini read
// for the first game) read into its settings, saved and read back: what is
// saved reads back as the same settings, and every path stays a string.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/state.h"
#include "fuzz_support.h"

namespace {

void check_paths(const LauncherSettings &s) {
  for (const GameSettings &g : s.game)
    if (strnlen(g.disc1, sizeof g.disc1) == sizeof g.disc1 || strnlen(g.disc2, sizeof g.disc2) == sizeof g.disc2 ||
        !settings_path_ok(g.disc1) || !settings_path_ok(g.disc2))
      abort();
}

// The settings as the file holds them: the paths up to their ends (a
// shorter path read over a longer one leaves the longer one's tail behind
// its end).
bool same(const LauncherSettings &a, const LauncherSettings &b) {
  if (a.current != b.current || a.fullscreen != b.fullscreen) return false;
  for (int g = 0; g < game_count; ++g) {
    const GameSettings &x = a.game[g], &y = b.game[g];
    if (x.renderer != y.renderer || x.widescreen != y.widescreen || x.scale != y.scale ||
        strcmp(x.disc1, y.disc1) != 0 || strcmp(x.disc2, y.disc2) != 0)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string dir = fz::scratch();
  const std::string in = fz::put_file("in.ini", data, size);
  launcher_state_reset();
  snprintf(launcher.conf_dir, sizeof launcher.conf_dir, "%s/conf", dir.c_str());
  snprintf(launcher.conf_file, sizeof launcher.conf_file, "%s/conf/davozov.ini", dir.c_str());
  for (const char *prefix : {(const char *)nullptr, "ph1"}) {
    settings_defaults(&launcher.set);
    if (!read_ini(in.c_str(), prefix)) abort();
    check_paths(launcher.set);
    if (launcher.set.current < 0 || launcher.set.current >= game_count) abort();
    const LauncherSettings read = launcher.set;
    save_settings();
    settings_defaults(&launcher.set);
    if (!read_ini(launcher.conf_file, nullptr)) abort();
    if (!same(read, launcher.set)) abort();  // saved as read
  }
  return 0;
}
