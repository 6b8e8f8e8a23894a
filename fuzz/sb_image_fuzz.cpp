// A script image and its text library of any bytes (a 32-bit word: the
// image's length in its low 24 bits, tolerant linking in bit 24; the image;
// the library): checked, linked against the field set, and every thread it
// starts run in bounded turns and stepped one instruction at a time.
// Nothing may read or write outside the two buffers.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The natives (the cut-scene's among them) reach console memory as the game maps it.
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  if (size < 4 || size > (1u << 20)) return 0;
  u32 head;
  memcpy(&head, data, 4);
  const bool tolerant = (head >> 24) & 1;
  const size_t image_size = head & 0xFFFFFF;
  if (image_size > size - 4) return 0;
  // Buffers of exactly the input's sizes: a read past them leaves the heap block.
  std::vector<uint8_t> image(data + 4, data + 4 + image_size), library(data + 4 + image_size, data + size);
  sb_image_reset_for_tests();
  sbInit();
  scriptRegisterModules();
  if (tolerant) sbFlagsSet(SB_FLAG_TOLERANT);
  SbImage *im = (SbImage *)(void *)image.data();
  if (!sbIsSbImage(image.empty() ? nullptr : image.data())) return 0;
  sbIsSblImage(library.empty() ? nullptr : library.data());
  const int linked = library.empty() ? sbLinkImage(im, (u32)image.size())
                                     : sbLibraryLink(im, (u32)image.size(), (SbLibrary *)(void *)library.data(),
                                                     (u32)library.size());
  if (!linked && !(im->flags & SB_IMAGE_LINKED)) return 0;
  sbNameTableFind(im, "main");
  sbNameTableNameOf(im, im->entryPc);
  if (!sbStartImage(im)) return 0;
  // Frames of turns (each turn ends after 256 backward jumps), then steps
  // of one instruction through the handler table, each thread at most 4,096.
  sb_turn_jumps_for_tests(256);
  for (int frame = 0; frame < 4; ++frame) sbRunAll();
  for (int frame = 0; frame < 4; ++frame) {
    for (int i = 0; i < SB_THREADS; ++i) {
      SbThread *t = &sbThreadTableGet()[i];
      if (!t->image || (t->stateFlags & SB_THREAD_SUSPENDED)) continue;
      for (int n = 0; n < 4096 && t->image; ++n) {
        if (t->pendingKey && sbSlotJump(t) < 0) break;
        if (sbStep(t) != SB_GO) break;
      }
    }
  }
  return 0;
}
