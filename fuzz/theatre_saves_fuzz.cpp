// What the movie theatre reads of the card to learn how far each save has
// come: a save folder's sidecar list of scene keys (first byte even) or,
// without one, its save record (odd), of any size and contents.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "platform/theatre/theatre_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string card = fz::scratch() + "/card";
  static const std::string folder = PC_MC_GAME1_PREFIX "00";
  if (size == 0) return 0;
  setenv("ZORV_SAVE_DIR", card.c_str(), 1);
  mc_reset();
  mkdir(card.c_str(), 0755);
  mkdir((card + "/" + folder).c_str(), 0755);
  mkdir((fz::scratch() + "/event_theatre").c_str(), 0755);
  const std::string sidecar = "event_theatre/" + folder + ".txt", save = "card/" + folder + "/" + folder;
  unlink((fz::scratch() + "/" + sidecar).c_str());
  unlink((fz::scratch() + "/" + save).c_str());
  fz::put_file((data[0] & 1 ? save : sidecar).c_str(), data + 1, size - 1);
  u8 seen[pc_theatre::SCENES + 1] = {};
  seen[pc_theatre::SCENES] = 0x5A;
  const int furthest = pc_theatre::slot_furthest(folder.c_str(), seen);
  if (furthest >= pc_theatre::SCENES || furthest < -1 || seen[pc_theatre::SCENES] != 0x5A) abort();
  return 0;
}
