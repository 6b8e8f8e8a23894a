// The fuzz targets' scratch files, in plain C++: the launcher's targets,
// native 64-bit programs, share them with the game's.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "fuzz_support.h"

namespace fz {

const std::string &scratch() {
  static const std::string dir = [] {
    const char *tmp = getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so t is a writable string and names the real folder
    // afterwards. An empty TMPDIR counts as unset.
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
  // write may take fewer bytes than asked for, so each turn goes on from done; a size of 0 skips
  // the loop and leaves an empty file without touching data.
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
  // Without a NUL all the bytes stay; "ab\0cd" becomes "ab".
  size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

}  // namespace fz
