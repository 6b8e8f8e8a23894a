// The GIF recording reader and replayer (tools/gif_replay.cpp, run as the
// program runs) on any recording. The input is a recording without its
// 4 MiB of GS memory, which every recording carries at the same place (12
// bytes in): the target puts a fixed picture there, so the fuzzer spends
// its mutations on the registers, the vertex queue, the path states and the
// records that follow.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/core/memory.h"
#include "platform/gs/gs_mem.h"

int gif_replay_main(int argc, char **argv);

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The GS code writes the console's GS registers where the console has them.
  pc_memory_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<uint8_t> file;
  static const std::string out = fz::scratch() + "/frames";
  mkdir(out.c_str(), 0755);
  const size_t head = size < 12 ? size : 12;
  file.assign(data, data + head);
  if (size > 12) {
    file.resize(12 + GS_MEM_BYTES);
    for (size_t i = 0; i < GS_MEM_BYTES; ++i) file[12 + i] = (uint8_t)(i * 7 >> 5);
    file.insert(file.end(), data + 12, data + size);
  }
  std::string path = fz::put_file("rec.gif", file.data(), file.size());
  std::string prog = "gif_replay";
  char *argv[] = {prog.data(), path.data(), (char *)out.c_str(), nullptr};
  gif_replay_main(3, argv);
  return 0;
}
