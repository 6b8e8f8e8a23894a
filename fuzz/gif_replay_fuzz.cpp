// The GIF recording reader and replayer (tools/gif_replay.cpp) on any
// recording, read from memory with the frames' pictures read out and let
// go. The input is a recording without its 4 MiB of GS memory, which every
// recording carries at the same place (12 bytes in): the target puts a
// fixed picture there, so the fuzzer spends its mutations on the registers,
// the vertex queue, the path states and the records that follow.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/memory.h"
#include "platform/gs/gs_mem.h"
#include "tools/gif_replay.h"

namespace {

constexpr size_t HEAD = 12;
// Header, picture, then the input's records: built once, the picture kept.
std::vector<uint8_t> file;

bool let_go(void *, u32, const u32 *, int, int) { return true; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The GS code writes the console's GS registers where the console has them.
  pc_memory_init();
  gif_replay_init();
  file.reserve(HEAD + GS_MEM_BYTES + (1u << 20));
  file.resize(HEAD + GS_MEM_BYTES);
  for (size_t i = 0; i < GS_MEM_BYTES; ++i) file[HEAD + i] = (uint8_t)(i * 7 >> 5);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const size_t head = size < HEAD ? size : HEAD;
  memcpy(file.data(), data, head);
  file.resize(HEAD + GS_MEM_BYTES);
  if (size > HEAD) file.insert(file.end(), data + HEAD, data + size);
  FILE *f = fmemopen(file.data(), size > HEAD ? file.size() : head, "rb");
  if (!f) return 0;
  const GifReplayDisplay display = {false, 0, 0};
  gif_replay_run(f, "the input", display, let_go, nullptr);
  fclose(f);
  return 0;
}
