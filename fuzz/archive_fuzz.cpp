// The archive layer of the engine on any archive file: the input is
// "ZORVANEL.00" (its directory and data, up to 32 sectors) on a disc image
// made once by xorriso and written over in place for each input. The CD
// layer starts as the game starts it (the directories loaded below the work
// memory), then names are looked up and read, stored and unpacked. The same
// directory is walked with the second game's coded names too.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/formats/arc_dir.h"
#include "fuzz_support.h"
#include "game1/engine/cd.h"
#include "game1/engine/hdd.h"
#include "game1/engine/thread.h"
#include "platform/core/memory.h"
#include "platform/io/cdvd.h"
#include "platform/io/disc.h"

extern char **environ;

namespace {

constexpr size_t ARC_BYTES = 32 * 2048;
constexpr u32 DEST = 0x00200000;
off_t arc_at = -1;
std::string image;

void write_all(const std::string &path, const std::string &bytes) {
  fz::put_file(path.c_str() + fz::scratch().size() + 1, (const uint8_t *)bytes.data(), bytes.size());
}

// The image of SYSTEM.CNF and an archive of zeros, by xorriso (no shell;
// its exit checked).
bool make_image() {
  const std::string stage = fz::scratch() + "/stage";
  mkdir(stage.c_str(), 0755);
  write_all(stage + "/SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_971.03;1\r\nVER = 1.00\r\n");
  write_all(stage + "/ZORVANEL.00", std::string(ARC_BYTES, '\0'));
  image = fz::scratch() + "/disc.iso";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const char *argv[] = {"xorriso", "-as", "mkisofs", "-quiet", "-l", "-o", image.c_str(), stage.c_str(), nullptr};
  pid_t pid;
  int status = -1;
  const bool ran = posix_spawnp(&pid, "xorriso", &fa, nullptr, (char **)argv, environ) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&fa);
  if (!ran) return false;
  setenv("ZORV_ISO", image.c_str(), 1);
  pc_iso_reset();
  cdvd_file f{};
  if (!sceCdSearchFile(&f, "\\ZORVANEL.00;1") || f.size != ARC_BYTES) return false;
  arc_at = (off_t)f.lsn * 2048;
  return true;
}

s32 quiet(s32, s32) { return 0; }

void read_named(const char *text) {
  char name[ZGL_CD_NAME_MAX + 8];
  snprintf(name, sizeof name, "%s", text);
  const s32 unpacked = zglCdGetFileSize(name);
  snprintf(name, sizeof name, "%s", text);
  zglCdReadFilePart(name, (void *)(uintptr_t)DEST, ZGL_CD_KEEP_PACKED, quiet, 0, 8192);
  if (unpacked < 0 || unpacked > 64 * 1024) return;
  snprintf(name, sizeof name, "%s", text);
  zglCdReadFile(name, (void *)(uintptr_t)DEST, 0, quiet);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz::game_memory();
  if (!make_image()) {
    fprintf(stderr, "archive fuzz: cannot make the disc image (is xorriso installed?)\n");
    abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<u8> arc(ARC_BYTES, 0);
  memcpy(arc.data(), data, size < ARC_BYTES ? size : ARC_BYTES);
  int fd = open(image.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || pwrite(fd, arc.data(), arc.size(), arc_at) != (ssize_t)arc.size()) abort();
  close(fd);
  pc_iso_reset();
  WorkEnd = ZGL_WORK_START;
  HddActive = 0;
  zglCdInitial();
  static const char *const names[] = {
      "data\\font0.tex", "data/sound/sed/REGIST.SWD", "data\\big.bin", "data\\a\\b\\x", "data\\c\\y",
      "data\\", "font0.tex", "data\\d0\\d1\\d2\\after", "data\\ok",
  };
  for (const char *n : names) read_named(n);
  // A name taken from the input itself, as an entry of it may read.
  if (size > 48) {
    std::string n((const char *)data + size - 48, 48);
    n.resize(strnlen(n.c_str(), 48));
    read_named(("data\\" + n).c_str());
  }
  zglCdArcCheck();
  zglCdReset();
  // The walker alone on the input as it stands, in both codings.
  static constexpr ArcDirFormat plain{ArcDirNames::plain, "data\\", 15}, coded{ArcDirNames::coded, "", 16};
  const u32 limit = size < ARC_BYTES ? (u32)size : (u32)ARC_BYTES;
  for (const char *n : names)
    for (const ArcDirFormat *f : {&plain, &coded}) {
      const char *target = f == &coded && strncmp(n, "data\\", 5) == 0 ? n + 5 : n;
      ArcDirHit hit;
      bool found = false;
      if (limit > 0) arc_dir_walk(data, limit, *f, target, (u32)strlen(target), "zorvanel.00", &hit, &found);
    }
  return 0;
}
