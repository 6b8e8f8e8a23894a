// mod-options.dat of any size and contents, taken by the title's rule and
// loaded at other lengths.
#include <stdlib.h>

#include <cstring>

#include "fuzz_support.h"
#include "game1/menu/mod_options.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = fz::scratch() + "/mod-options.dat";
  setenv("ZORV_MOD_OPTIONS", path.c_str(), 1);
  autosave_reset();
  fz::put_file("mod-options.dat", data, size);
  sModOptions current = {'M', 1, 0, 1, 0, 1, 0, 1, 0};
  pc_mod_options_take(&current);
  if (current.difficulty > PC_MOD_MAX_DIFFICULTY) abort();  // a record the title cannot hold
  u8 buf[64];
  for (int length : {1, 9, 10, 64}) pc_mod_defaults_load(buf, length);
  pc_mod_defaults_load(nullptr, 9);
  pc_mod_defaults_load(buf, 0);
  return 0;
}
