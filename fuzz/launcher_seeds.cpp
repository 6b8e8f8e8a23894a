// Writes the launcher's fuzz targets' seeds from the launcher's own writers
// and the tests' pack writer:
//   zorv_launcher_fuzz_seeds OUTDIR   ->  OUTDIR/<target>/<seed>
// Settings files as save_settings writes them (and an older launcher.ini);
// bsdtar's listings of packs made by the tests' make_pack.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/settings.h"
#include "launcher/state.h"
#include "support/addon_pack.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

std::string out_dir;
// Seeds that could not be made. A failure is counted and the run goes on, so one bad pack does not
// cost the others; main turns the count into its exit status.
int failures;

void put(const char *target, const std::string &name, const std::string &bytes) {
  const std::string dir = out_dir + "/" + target;
  // The result is not looked at: the folder is there already from the second seed of a target on.
  mkdir(dir.c_str(), 0755);
  if (!zt::write_file(dir + "/" + name, bytes)) {
    fprintf(stderr, "zorv_launcher_fuzz_seeds: cannot write %s/%s\n", dir.c_str(), name.c_str());
    ++failures;
  }
}

void settings_seeds(const std::string &work) {
  // save_settings takes no path, so both paths are set after the reset and before the first save.
  // Each saved file is read back before the next save replaces it.
  launcher_state_reset();
  snprintf(launcher.conf_dir, sizeof launcher.conf_dir, "%s/conf", work.c_str());
  snprintf(launcher.conf_file, sizeof launcher.conf_file, "%s/conf/davozov.ini", work.c_str());
  settings_defaults(&launcher.set);
  save_settings();
  put("launcher_settings", "defaults", zt::read_file(launcher.conf_file));
  launcher.set.current = 1;
  launcher.set.fullscreen = 0;
  launcher.set.game[0].renderer = 0;
  launcher.set.game[0].scale = 3;
  snprintf(launcher.set.game[0].disc1, sizeof launcher.set.game[0].disc1, "/discs/one.iso");
  snprintf(launcher.set.game[1].disc2, sizeof launcher.set.game[1].disc2, "/discs/two (disc 2).iso");
  save_settings();
  put("launcher_settings", "chosen", zt::read_file(launcher.conf_file));
  // Literal text rather than a saved file: its first line ends in CRLF, the others in LF.
  put("launcher_settings", "older", "disc=/old/one.iso\r\nfullscreen=0\nrenderer=software\nscale=9\nwidescreen=0\n");
}

void listing_seeds(const std::string &work) {
  struct Pack {
    const char *name;
    std::vector<zt::PackFile> files;
    zt::PackFormat format;
  };
  // One pack per archive format. The tar carries the awkward entries: a symlink to /etc, a path
  // that climbs with "..", and a hard link to a file stored before it.
  const std::vector<Pack> packs = {
      {"mods_layout.zip",
       {{"mods/ph1/Replacements/textures/SLUS-97103/0123456789abcdef-00001493.dds", "dds"},
        {"mods/ph1/Replacements/movies/TORVA.mp4", "mp4"},
        {"music/seq11.flac", "flac"},
        {"theatre/names.txt", "mv:1005|A title\n"},
        {"theatre.pak", "ZTPV"},
        {"zorvanel-addon.ini", "game=ph1\nname=Seed\nid=seed-1\n"},
        {"README.txt", "read me"}},
       zt::PackFormat::zip},
      {"pcsx2.7z",
       {{"SLUS-97205/replacements/a/b.png", "png"}, {"SLUS-97205/replacements/c.dds", "dds"}, {"other.bin", "x"}},
       zt::PackFormat::sevenzip},
      {"links.tar",
       {zt::PackFile::symlink("textures/link", "/etc"), {"textures/link2/x.dds", "x"}, {"../up.dds", "u"},
        zt::PackFile::hard_link("textures/hard.dds", "textures/link2/x.dds")},
       zt::PackFormat::tar},
  };
  for (const Pack &p : packs) {
    const std::string path = work + "/" + p.name;
    if (!zt::make_pack(path, p.files, p.format)) {
      ++failures;
      continue;
    }
    zt::RunOptions o;
    o.args = {"-tvf", path};
    // The listing holds month names, which follow the locale; a fixed one keeps the seeds alike
    // from machine to machine.
    o.env = {{"LC_ALL", "C.UTF-8"}};
    const zt::RunResult r = zt::run("/usr/bin/bsdtar", o);
    // An empty listing counts as a failure even when bsdtar exits with 0, so no empty seed is
    // stored.
    if (r.exit_code != 0 || r.out.empty()) {
      fprintf(stderr, "zorv_launcher_fuzz_seeds: bsdtar cannot list %s: %s\n", path.c_str(), r.err.c_str());
      ++failures;
      continue;
    }
    // The seed keeps the archive's name but holds the listing text: addon_listing/pcsx2.7z is not
    // itself an archive.
    put("addon_listing", p.name, r.out);
  }
  // Lines written by hand: a size too large for 64 bits, a file beneath a symlink to the root, an
  // absolute path, backslashes in a name, a hard link, and a line with too few columns.
  put("addon_listing", "hostile",
      "-rw-r--r--  0 0 0 99999999999999999999999 Jan  1  2024 textures/big.dds\n"
      "lrwxrwxrwx  0 0 0 0 Jan  1  2024 textures/d -> /\n"
      "-rw-r--r--  0 0 0 5 Jan  1  2024 textures/d/x.dds\n"
      "-rw-r--r--  0 0 0 5 Jan  1  2024 /abs/textures/x.dds\n"
      "-rw-r--r--  0 0 0 5 Jan  1  2024 textures/a\\\\b.dds\n"
      "hrw-r--r--  0 0 0 5 Jan  1  2024 textures/h.dds link to textures/big.dds\n"
      "short line\n");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: zorv_launcher_fuzz_seeds OUTDIR\n");
    return 2;
  }
  out_dir = argv[1];
  // mkdir makes the last folder of the path alone, so the parent of OUTDIR must exist.
  mkdir(out_dir.c_str(), 0755);
  zt::TempDir work;
  settings_seeds(work.path());
  listing_seeds(work.path());
  return failures ? 1 : 0;
}
