// The script machine's tests: a fresh machine each test, images assembled
// and linked in buffers the test keeps, and a test owner of natives.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "support/sb_asm.h"

namespace zt {

// An assembled image in a buffer of its own (the machine keeps its address).
struct SbLoaded {
  SbAsmImage asm_image;
  std::vector<uint8_t> buffer;
  SbImage *image() { return (SbImage *)(void *)buffer.data(); }
  uint32_t size() const { return (uint32_t)buffer.size(); }
  int32_t pc(const std::string &label) const { return asm_image.pc(label); }
  // Code written in the buffer the machine reads, to break an image on purpose.
  void set_unit(int32_t at, uint16_t v) { memcpy(buffer.data() + asm_image.code_offset + 2 * at, &v, 2); }
  void set_word(int32_t at, int32_t v) { memcpy(buffer.data() + asm_image.code_offset + 2 * at, &v, 4); }
  int32_t *global(int i) { return (int32_t *)(void *)(buffer.data() + asm_image.globals_offset) + i; }
};

class SbMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    sb_image_reset_for_tests();
    sb_trace_reset_for_tests();
    sbInit();
  }
  // Kept in a deque: earlier images keep their addresses.
  SbLoaded &load(const std::string &source) {
    loaded_.emplace_back();
    SbLoaded &l = loaded_.back();
    l.asm_image = sb_assemble(source);
    l.buffer = l.asm_image.bytes;
    return l;
  }
  SbLoaded &linked(const std::string &source) {
    SbLoaded &l = load(source);
    EXPECT_EQ(sbLinkImage(l.image(), l.size()), 1);
    return l;
  }
  std::deque<SbLoaded> loaded_;
};

}  // namespace zt
