// Memory-card names from the game on a card folder of the target's own:
// the path check, then opening, listing, writing, making and deleting by
// that name. The first byte picks whether the autosave folder is the card.
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "fuzz_support.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string card = fz::scratch() + "/card", autosave = fz::scratch() + "/autosave";
  if (size == 0) return 0;
  setenv("ZORV_SAVE_DIR", card.c_str(), 1);
  setenv("ZORV_AUTOSAVE_DIR", autosave.c_str(), 1);
  mc_reset();
  mkdir(card.c_str(), 0755);
  mkdir((card + "/BASLUS-00000").c_str(), 0755);
  fz::put_file("card/BASLUS-00000/BASLUS-00000", (const uint8_t *)"save", 4);
  pc_mc_set_autosave(data[0] & 1);
  const std::string name = fz::text_of(data + 1, size - 1);
  int cmd = 0, result = 0;
  std::string path;
  mc_path(name.c_str(), path);

  sceMcOpen(0, 0, name.c_str(), 1);
  sceMcSync(0, &cmd, &result);
  if (result >= 0) {
    char buf[64];
    sceMcRead(result, buf, sizeof buf);
    sceMcSync(0, &cmd, &result);
    sceMcClose(result);
    sceMcSync(0, &cmd, &result);
  }
  McDirEntry table[8];
  sceMcGetDir(0, 0, name.c_str(), 0, 8, table);
  sceMcSync(0, &cmd, &result);
  sceMcMkdir(0, 0, name.c_str());
  sceMcSync(0, &cmd, &result);
  sceMcOpen(0, 0, name.c_str(), MC_ACCESS_WRITE | MC_OPEN_CREATE);
  sceMcSync(0, &cmd, &result);
  if (result >= 0) {
    const int fd = result;
    sceMcWrite(fd, "fuzz", 4);
    sceMcSync(0, &cmd, &result);
    sceMcClose(fd);
    sceMcSync(0, &cmd, &result);
  }
  sceMcDelete(0, 0, name.c_str());
  sceMcSync(0, &cmd, &result);
  pc_mc_set_autosave(0);
  mc_reset();
  return 0;
}
