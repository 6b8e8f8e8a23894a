// The control file on any contents, read as it grows: the input is split
// in three appends read at successive frames, so lines cut across reads
// are taken too. Names it gives are written (shots, recordings) in the
// target's scratch folder only.
#include <stdio.h>
#include <stdlib.h>

#include "fuzz_support.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/io/pad.h"
#include "platform/io/pad_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string ctl = fz::scratch() + "/ctl";
  fz::put_file("ctl", data, 0);
  setenv("ZORV_PC_CONTROL", ctl.c_str(), 1);
  unsetenv("ZORV_PC_AUTOPAD");
  pad_reset();
  gs_record_reset();
  const size_t cut[4] = {0, size / 3, size * 2 / 3, size};
  u32 frame = 28;
  for (int part = 0; part < 3; ++part) {
    FILE *f = fopen(ctl.c_str(), "ab");
    if (!f) abort();
    fwrite(data + cut[part], 1, cut[part + 1] - cut[part], f);
    fclose(f);
    for (int i = 0; i < 2; ++i) {
      pad_sample_headless(frame++);
      char shot[1600];
      pad_control_take_shot(shot, sizeof shot);
    }
  }
  pad_reset();
  gs_record_reset();
  return 0;
}
