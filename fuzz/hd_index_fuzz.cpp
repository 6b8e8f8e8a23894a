// The HD pack's index on any folder of file names: one name a line (a
// line "d NAME" goes a folder down, "u" one up), made as empty files in a
// fresh folder, scanned, indexed and each record looked up again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/gs/hd/hd_index.h"

namespace {

// Whether `name` can be made as one entry of a folder.
bool plain(const std::string &name) {
  return !name.empty() && name.size() < 200 && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int round = 0;
  const std::string root = fz::scratch() + "/pack" + std::to_string(round++);
  mkdir(root.c_str(), 0755);
  std::vector<std::string> made;  // every path, folders after what they hold
  std::vector<std::string> at{root};
  const std::string text = fz::text_of(data, size);
  size_t from = 0;
  while (from <= text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(from, nl - from);
    from = nl + 1;
    if (line == "u") {
      if (at.size() > 1) at.pop_back();
    } else if (line.compare(0, 2, "d ") == 0 && plain(line.substr(2)) && at.size() < 12) {
      const std::string dir = at.back() + "/" + line.substr(2);
      if (mkdir(dir.c_str(), 0755) == 0) {
        made.push_back(dir);
        at.push_back(dir);
      }
    } else if (plain(line)) {
      const std::string file = at.back() + "/" + line;
      int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        close(fd);
        made.push_back(file);
      }
    }
  }
  hd_index_reset();
  hd_scan(root.c_str(), 0);
  hd_index_build();
  const int n = hd_name_count();
  for (int i = 0; i < n; ++i) {
    const HdName *r = hd_name(i);
    const char *path = hd_name_path(i);
    if (!r || !path || strncmp(path, root.c_str(), root.size()) != 0) abort();
    if (hd_name_find(r->tex_hash, r->pal_hash, r->width, r->height, r->fmt) < 0) abort();  // its own name not found
    if (!hd_fmt_known(r->fmt) || !hd_shape_has(r->fmt, r->width, r->height)) abort();
    if (r->tex_hash && !hd_th_known(r->tex_hash)) abort();
  }
  hd_index_reset();
  for (auto it = made.rbegin(); it != made.rend(); ++it) remove(it->c_str());
  rmdir(root.c_str());
  return 0;
}
