// A card folder made from the input, entry by entry (slot folders with
// save files, FIFOs and folders where a save file belongs, links to the
// card itself, out of it, to other slots and to themselves, loose files),
// then listed and every listed slot's save read as the load screen does.
// Each input: up to 16 entries of [kind][slot][length][bytes...].
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/console/memcard.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard_internal.h"

namespace {

std::string slot_name(unsigned n) {
  char b[32];
  snprintf(b, sizeof b, PC_MC_GAME1_PREFIX "%02u", n % 100);
  return b;
}

// A new file of the bytes; nothing when something stands there already (a
// FIFO or a folder an earlier entry made).
void put_new(const std::string &path, const std::string &bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, bytes.data(), bytes.size()) < 0) {
  }
  close(fd);
}

int synced() {
  int cmd = 0, result = 0;
  sceMcSync(0, &cmd, &result);
  return result;
}

void build(const std::string &card, const uint8_t *data, size_t size) {
  size_t at = 0;
  for (int entry = 0; entry < 16 && at + 3 <= size; ++entry) {
    const uint8_t kind = data[at], slot = data[at + 1], len = data[at + 2];
    at += 3;
    const size_t n = len < size - at ? len : size - at;
    const std::string bytes((const char *)data + at, n);
    at += n;
    const std::string folder = card + "/" + slot_name(slot), file = folder + "/" + slot_name(slot);
    switch (kind % 8) {
      case 0:
        mkdir(folder.c_str(), 0755);
        put_new(file, bytes);
        break;
      case 1:
        mkdir(folder.c_str(), 0755);
        mkfifo(file.c_str(), 0644);
        break;
      case 2:
        mkdir(folder.c_str(), 0755);
        mkdir(file.c_str(), 0755);
        break;
      case 3: symlink(".", folder.c_str()); break;
      case 4: symlink("..", folder.c_str()); break;
      case 5: symlink(slot_name(slot + 1 + (len & 3)).c_str(), folder.c_str()); break;
      case 6:
        mkdir(folder.c_str(), 0755);
        symlink(bytes.empty() ? slot_name(slot).c_str() : ("../../" + bytes).c_str(), file.c_str());
        break;
      case 7: {
        // A loose entry of any name the input gives.
        std::string name = fz::text_of((const uint8_t *)bytes.data(), bytes.size());
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") break;
        put_new(card + "/" + name, "");
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string card = fz::scratch() + "/card";
  mc_remove_tree(card);
  mkdir(card.c_str(), 0755);
  setenv("ZORV_SAVE_DIR", card.c_str(), 1);
  setenv("ZORV_AUTOSAVE_DIR", (fz::scratch() + "/autosave").c_str(), 1);
  mc_reset();
  autosave_reset();
  build(card, data, size);
  static std::vector<McDirEntry> table(101);
  for (const char *pattern : {"/" PC_MC_GAME1_PREFIX "*", "/*"}) {
    memset(table.data(), 0x5A, table.size() * sizeof table[0]);
    sceMcGetDir(0, 0, pattern, 0, 100, table.data());
    const int count = synced();
    if (count < 0 || count > 100) abort();
    if (memchr(&table[100], 0x5A, 1) == nullptr) abort();  // written past the maximum
    for (int i = 0; i < count; ++i) {
      const McDirEntry &e = table[(size_t)i];
      if (!memchr(e.name, 0, sizeof e.name)) abort();
      if (e.attr != MC_ATTR_FOLDER || strncmp(e.name, PC_MC_GAME1_PREFIX, sizeof PC_MC_GAME1_PREFIX - 1)) continue;
      const std::string file = std::string(e.name) + "/" + e.name;
      sceMcOpen(0, 0, file.c_str(), 1);
      const int fd = synced();
      if (fd < 0) continue;
      static std::vector<char> buf(PC_SAVE_RECORD_SIZE + 1);
      sceMcRead(fd, buf.data(), (int)buf.size());
      if (synced() > (int)buf.size()) abort();
      sceMcClose(fd);
      synced();
    }
  }
  mc_reset();
  return 0;
}
