// Every writer of the saves (card, autosaves, mod options) on a full disk
// and in a read-only folder: the write fails with a line giving the path
// and the host's reason, and the file written before stays byte for byte.
#include "platform/io/save_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "platform/console/memcard.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/own_mounts.h"
#include "support/temp_dir.h"

namespace {

// The folder and the save file in it bear the same name, as the joined string literals show.
const std::string kSaveFile = PC_MC_GAME1_PREFIX "00/" PC_MC_GAME1_PREFIX "00";

// Memory card calls only start a command; sceMcSync in mode 0 waits for it to end and hands over
// its result. It must follow each call before the next one is made.
int synced() {
  int cmd = 0, result = 0;
  sceMcSync(0, &cmd, &result);
  return result;
}

// A card save as the game makes one: open, write, close.
bool card_save(const std::string &bytes) {
  sceMcOpen(0, 0, kSaveFile.c_str(), MC_OPEN_CREATE | MC_ACCESS_WRITE | MC_OPEN_TRUNC);
  const int fd = synced();
  if (fd < 0) return false;
  sceMcWrite(fd, bytes.data(), (int)bytes.size());
  // A short write counts as failed, but the file is still closed, so no descriptor stays open.
  const bool written = synced() == (int)bytes.size();
  sceMcClose(fd);
  // synced() stands first so that the close is waited for even when the write failed.
  return synced() == 0 && written;
}

struct Writer {
  const char *what;
  // The file it writes (in the data folder t/data), and the write itself.
  std::string (*file)(const std::string &data);
  bool (*write)(const std::string &bytes);
  size_t bytes;
};

// The mod options writer reports nothing back, so its success is judged by reading the file again.
const Writer kWriters[] = {
    {"card save", [](const std::string &d) { return d + "/memcard0/" + kSaveFile; }, card_save, 91056},
    {"autosave rotation",
     [](const std::string &d) { return d + "/autosave/" PC_MC_GAME1_PREFIX "00/" PC_MC_GAME1_PREFIX "00"; },
     [](const std::string &b) { return pc_autosave_write(b.data(), (int)b.size()) == 0; }, 91056},
    {"mod options", [](const std::string &d) { return d + "/mod-options.dat"; },
     [](const std::string &b) {
       pc_mod_defaults_save(b.data(), (int)b.size());
       return zt::read_file(std::string(pc_mc_data_dir()) + "/mod-options.dat") == b;
     },
     9},
};

struct Fault {
  const char *what;
  int err;
};
const Fault kFaults[] = {{"a full disk", ENOSPC}, {"a read-only folder", EROFS}};

// The lambda returns its findings as text, empty when all is well, and they are checked outside
// it.
TEST(SaveWrites, AFailedWriteSaysWhyWithThePathAndKeepsTheFileBefore) {
  for (const Writer &w : kWriters) {
    for (const Fault &f : kFaults) {
      SCOPED_TRACE(std::string(w.what) + " on " + f.what);
      zt::TempDir t;
      const std::string data = t / "data";
      const std::string failures = zt::in_own_mounts([&]() -> std::string {
        // The 1 MiB disk is mounted before the first write, so the good file lies on the disk that
        // is filled later.
        if (f.err == ENOSPC && !zt::mount_small_tmpfs(data, 1 << 20))
          return std::string("no tmpfs: ") + strerror(errno);
        setenv("ZORV_SAVE_DIR", (data + "/memcard0").c_str(), 1);
        // With these unset, the autosaves and options go into the same data folder as the card,
        // where the table expects them.
        unsetenv("ZORV_AUTOSAVE_DIR");
        unsetenv("ZORV_MOD_OPTIONS");
        mc_reset();
        autosave_reset();
        sceMcInit();
        sceMcMkdir(0, 0, PC_MC_GAME1_PREFIX "00");
        synced();
        // Both contents have the same length but different letters, so even a partly overwritten
        // file differs from the good one.
        const std::string good(w.bytes, 'g'), next(w.bytes, 'n');
        if (!w.write(good)) return "the first write failed";
        const std::string file = w.file(data);
        if (zt::read_file(file) != good) return "the first write is not in " + file;
        // The fault comes after the good write; otherwise there would be no earlier file to keep.
        if (f.err == ENOSPC && !zt::fill_up(data)) return "the disk did not fill";
        if (f.err == EROFS && !zt::mount_read_only(data)) return std::string("no read-only mount: ") + strerror(errno);
        zt::StderrCapture cap;
        const bool wrote = w.write(next);
        const std::string log = cap.take();
        std::string out;
        if (wrote) out += "the write was reported done; ";
        if (log.find(strerror(f.err)) == std::string::npos) out += "no reason in the log; ";
        // Either wording will do, since a full disk can fail at opening or partway through the
        // data.
        if (log.find("cannot write " + data) == std::string::npos && log.find("short write to " + data) == std::string::npos)
          out += "no path in the log; ";
        if (zt::read_file(file) != good) out += "the file before is not whole; ";
        return out.empty() ? out : out + "log:\n" + log;
      });
      EXPECT_EQ(failures, "");
    }
  }
}

}  // namespace
