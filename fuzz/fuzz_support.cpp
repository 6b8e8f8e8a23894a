#include "fuzz_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "game1/engine/memory.h"
#include "platform/core/memory.h"

namespace fz {

const std::string &scratch() {
  static const std::string dir = [] {
    const char *tmp = getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorv-fuzz-XXXXXX";
    if (!mkdtemp(t.data())) {
      perror("zorv fuzz: mkdtemp");
      abort();
    }
    return t;
  }();
  return dir;
}

std::string put_file(const char *name, const uint8_t *data, size_t size) {
  std::string path = scratch() + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    perror("zorv fuzz: open");
    abort();
  }
  for (size_t done = 0; done < size;) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) {
      perror("zorv fuzz: write");
      abort();
    }
    done += (size_t)n;
  }
  close(fd);
  return path;
}

std::string text_of(const uint8_t *data, size_t size) {
  std::string s((const char *)data, size);
  size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

uintptr_t put_high(const uint8_t *data, size_t size, size_t room) {
  constexpr uintptr_t MAIN_END = 0x02000000;
  static uintptr_t lowest = MAIN_END;
  if (size > room) return 0;
  const uintptr_t at = (MAIN_END - size) & ~(uintptr_t)15;
  if (at < lowest) lowest = at;
  memset((void *)lowest, 0, MAIN_END - lowest);
  memcpy((void *)at, data, size);
  return at;
}

void game_memory() {
  pc_memory_init();
  if (!pc_window_mapped(zgl_pack_window.addr, zgl_pack_window.len) && pc_map_windows(&zgl_pack_window, 1) != 1) {
    fprintf(stderr, "zorv fuzz: cannot map the packs' window\n");
    abort();
  }
}

}  // namespace fz
