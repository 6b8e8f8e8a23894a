/*
 * Links small assembled images and checks three things after each attempt: the bytes left in the
 * buffer, the line said on stderr and whether a thread may start. The fixture hands each test a
 * loaded image whose buffer doubles as the machine's memory, so tests can spoil it before linking
 * or compare it byte for byte afterwards. Natives must be registered before a strict link, because
 * linking turns an import into an owner and row id written into the code. Threads start only once
 * a link has succeeded. Later tests cover relinking in place, named entries, library texts and the
 * flags word.
 */
#include "game2/script/sb_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/script/math_natives.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"

namespace {

using zt::SbLoaded;

s32 one(SbThread *, s32 *) { return 1; }
// Takes owner index 0 so that math becomes owner 1; were math owner 0, a linked id whose upper
// half was lost would still look right.
const SbNativeMethod kDummy[] = {{"x", one}, {nullptr, nullptr}};

class SbImageLink : public zt::SbMachine {};

// Code positions count 16-bit units, so the byte offset is twice the pc.
u16 unit(SbLoaded &l, s32 pc) {
  u16 v;
  memcpy(&v, l.buffer.data() + l.asm_image.code_offset + 2 * pc, 2);
  return v;
}
// An operand word follows its one-unit opcode and may sit on an address that is only 2-byte
// aligned, hence the memcpy.
s32 word(SbLoaded &l, s32 pc) {
  s32 v;
  memcpy(&v, l.buffer.data() + l.asm_image.code_offset + 2 * pc, 4);
  return v;
}

TEST_F(SbImageLink, LinkedOnceAndNeverRewrittenAgain) {
  sbNativeOwnerAdd("dummy", kDummy);
  mathRegisterNatives();
  SbLoaded &l = load(".import sin math sin\n push 9000\n push 1\n const1\n call: native sin\n end\n");
  ASSERT_EQ(sbLinkImage(l.image(), l.size()), 1);
  EXPECT_TRUE(l.image()->flags & SB_IMAGE_LINKED);
  // The operand holds the owner in its upper half and the row in its lower: 1 << 16 | 1 is 65537.
  EXPECT_EQ(word(l, l.pc("call") + 1), 1 << 16 | 1);  // owner 1, row 1
  const std::vector<uint8_t> after = l.buffer;
  // The registry in another order: the image keeps its ids.
  sbResetNativeCounts();
  // Math is now owner 0, so resolving sin afresh would give 1 instead of 65537 and the buffer
  // comparison below would fail.
  mathRegisterNatives();
  EXPECT_EQ(sbLinkImage(l.image(), l.size()), 1);
  EXPECT_EQ(l.buffer, after);
}

TEST_F(SbImageLink, NoImportsNoCodeLinks) {
  SbLoaded &l = load("");
  EXPECT_EQ(l.asm_image.code_units, 0);
  EXPECT_EQ(sbLinkImage(l.image(), l.size()), 1);
}

TEST_F(SbImageLink, TolerantModeBlanksUnresolvedCalls) {
  // Both loads use the same source: the strict link must refuse it and the tolerant one must
  // accept it.
  const char *src = ".import gone nobody thing\n push 1\n push 1\n const1\n call: native gone\n after: const2\n end\n";
  SbLoaded &strict = load(src);
  zt::StderrCapture cap;
  EXPECT_EQ(sbLinkImage(strict.image(), strict.size()), 0);
  EXPECT_NE(cap.take().find("no native thing of owner nobody is registered"), std::string::npos);
  EXPECT_FALSE(strict.image()->flags & SB_IMAGE_LINKED);

  sbFlagsSet(SB_FLAG_TOLERANT);
  SbLoaded &l = load(src);
  ASSERT_EQ(sbLinkImage(l.image(), l.size()), 1);
  const s32 at = l.pc("call");
  // A native call takes three units, the opcode and its two-unit operand, and all three become 0.
  for (s32 i = 0; i < 3; ++i) EXPECT_EQ(unit(l, at + i), 0) << i;
  EXPECT_EQ(unit(l, l.pc("after")), 41);  // const2 untouched
  s32 import_word;
  memcpy(&import_word, l.buffer.data() + l.image()->importTableOffset, 4);
  // The import row's first word is set to -1 once it has no native behind it.
  EXPECT_EQ(import_word, -1);
  // It runs through the blanked call to its end.
  ASSERT_EQ(sbStartImage(l.image()), 1);
  EXPECT_EQ(sbRun(&sbThreadTableGet()[0]), SB_END);
  // Two pushes, const1 and const2 make four words: the blanked call neither pops its arguments nor
  // pushes a result.
  EXPECT_EQ(sbThreadTableGet()[0].top, 4);
}

TEST_F(SbImageLink, SwitchTableIsSteppedOverWhole) {
  sbNativeOwnerAdd("dummy", kDummy);
  mathRegisterNatives();
  // Key 21 puts the native-call opcode's value inside the table, with 0 as
  // its "operand" after it.
  SbLoaded &l = load(".import sin math sin\n const0\n sw: switch done, 21:done, -3:done, 7:done\n"
                     " push 1\n push 1\n const1\n call: native sin\n done: end\n");
  const s32 sw = l.pc("sw");
  // Each of the 3 rows takes 4 units, the switch's fixed part 5, and the two pushes and const1
  // after it 3 + 3 + 1, so the call lies 24 units on.
  EXPECT_EQ(l.pc("call") - sw, 4 * 3 + 5 + 7);
  s32 key_at = -1;
  // Looks through the 12 units of the table alone; if the key is not there, key_at stays -1 and
  // the assert stops the test.
  for (s32 u = sw + 5; u < sw + 17; ++u)
    if (unit(l, u) == 21) key_at = u;
  ASSERT_GE(key_at, 0);
  const s32 before = word(l, key_at + 1);
  ASSERT_EQ(sbLinkImage(l.image(), l.size()), 1);
  EXPECT_EQ(unit(l, key_at), 21);
  EXPECT_EQ(word(l, key_at + 1), before);
  EXPECT_EQ(word(l, l.pc("call") + 1), 1 << 16 | 1);
}

TEST_F(SbImageLink, MissingOwnerFailsThenLinksOnceRegistered) {
  SbLoaded &l = load(".import sin math sin\n push 9000\n push 1\n const1\n native sin\n end\n");
  EXPECT_EQ(sbLinkImage(l.image(), l.size()), 0);
  EXPECT_EQ(sbStartImage(l.image()), 0);
  EXPECT_FALSE(sbThreadTableGet()[0].image);
  // The assembler's own copy, which load() duplicated into the buffer, still shows the image as it
  // was before any link.
  const std::vector<uint8_t> untouched = l.asm_image.bytes;
  EXPECT_EQ(l.buffer, untouched);  // nothing written by the failed link
  mathRegisterNatives();
  EXPECT_EQ(sbLinkImage(l.image(), l.size()), 1);
  EXPECT_EQ(sbStartImage(l.image()), 1);
  sbRunAll();
  SbThread &t = sbThreadTableGet()[0];
  // The result takes the place of value, tag and count; it is read after the thread reached its
  // end, so the record still holds its stack then.
  ASSERT_EQ(t.top, 1);
  EXPECT_EQ(t.stack[0], 10000);
}

// Images broken in one place each: refused with a line, left as they were,
// never started.
TEST_F(SbImageLink, MalformedImagesAreRefused) {
  // One import, one call, one jump and a final end give every case below something to spoil;
  // unspoiled, the code is 11 units long.
  const char *src = ".import sin math sin\n.globals 4\n push 1\n const1\n call: native sin\n"
                    " jmp: jmp done\n done: end\n";
  struct Case {
    const char *name;
    // The size comes by reference because some cases lie about the length passed to the link and
    // leave the bytes alone.
    void (*spoil)(SbLoaded &l, u32 &size);
    const char *said;
  } cases[] = {
      {"bad magic", [](SbLoaded &l, u32 &) { l.buffer[0] = 'X'; }, "not a script image"},
      {"shorter than its head", [](SbLoaded &, u32 &size) { size = 39; }, "not a script image"},
      {"code past the image",
       [](SbLoaded &l, u32 &size) { l.image()->globalsOffset = size + 2; }, "outside the image"},
      {"code before the head", [](SbLoaded &l, u32 &) { l.image()->codeOffset = 8; }, "outside the image"},
      {"import table past the image", [](SbLoaded &l, u32 &) { l.image()->importCount = 0x40000000; },
       "import table runs past the image"},
      {"negative entry count", [](SbLoaded &l, u32 &) { l.image()->entryCount = -1; }, "negative"},
      {"entry table past the image", [](SbLoaded &l, u32 &size) {
         // The table begins inside the image, but two rows do not fit in its last 8 bytes.
         l.image()->entryCount = 2;
         l.image()->entryTableOffset = size - 8;
       }, "named-entry table runs past"},
      {"import name outside the pool", [](SbLoaded &l, u32 &) {
         const u32 w = 0xFFF00000u;
         memcpy(l.buffer.data() + l.image()->importTableOffset, &w, 4);
       }, "names no string of its pool"},
      {"opcode above 45", [](SbLoaded &l, u32 &) { l.set_unit(l.pc("done"), 46); }, "above 45"},
      {"jump outside the code", [](SbLoaded &l, u32 &) { l.set_word(l.pc("jmp") + 1, 5000); },
       "target lies outside the code"},
      {"call of no import", [](SbLoaded &l, u32 &) { l.set_word(l.pc("call") + 1, 1); },
       "names no import"},
      {"last instruction cut", [](SbLoaded &l, u32 &) { l.image()->globalsOffset -= 6; },
       "runs past the code"},
      {"switch past the code", [](SbLoaded &l, u32 &) {
         // The jump's three units become a switch with 0x10000 rows; at 4 units a row that asks
         // for 262,144 units of table.
         l.set_unit(l.pc("jmp"), 37);
         l.set_word(l.pc("jmp") + 1, 0x10000);
       }, "switch table runs past"},
  };
  // With sin registered, a refusal can only come from the spoiled spot and not from an unresolved
  // import.
  mathRegisterNatives();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SbLoaded &l = load(src);
    u32 size = l.size();
    c.spoil(l, size);
    // Copied after the spoiling, so a difference later could only be a write by the link or the
    // start.
    const std::vector<uint8_t> before = l.buffer;
    zt::StderrCapture cap;
    EXPECT_EQ(sbLinkImage(l.image(), size), 0);
    EXPECT_EQ(sbStartImage(l.image()), 0);
    const std::string said = cap.take();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(l.buffer, before);
    EXPECT_FALSE(sbThreadTableGet()[0].image);
  }
}

// A new load into the same buffer: the old load's threads end with it.
TEST_F(SbImageLink, LinkingABufferAgainEndsItsThreads) {
  SbLoaded &l = linked(".globals 1\n push 0\n incg\n yield\n end\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  sbRunAll();
  const std::vector<uint8_t> next = zt::sb_assemble(".globals 1\n push 0\n decg\n yield\n end\n").bytes;
  // The copy below does not grow the buffer, so the sizes must agree; incg and decg are equally
  // long, which makes them do so.
  ASSERT_EQ(next.size(), l.buffer.size());
  // Overwriting the bytes also brings back an unlinked head and a zero global, where the first run
  // had left 1.
  std::copy(next.begin(), next.end(), l.buffer.begin());  // the same place
  zt::StderrCapture cap;
  ASSERT_EQ(sbLinkImage(l.image(), l.size()), 1);
  EXPECT_EQ(zt::times_said(cap.take(), "ended: the image was linked again or replaced"), 1u);
  EXPECT_FALSE(sbThreadTableGet()[0].image);
  ASSERT_EQ(sbStartImage(l.image()), 1);
  sbRunAll();
  // Old code run again would have given 1, so -1 shows that decg ran.
  EXPECT_EQ(*l.global(0), -1);  // the new code, decoded anew
}

TEST_F(SbImageLink, NamedEntriesAreFoundByName) {
  SbLoaded &l = linked(".entry Main top\n.entry door door\n.entry alias door\n top: end\n door: yield\n end\n");
  // Position 0 is a valid answer, which is why a missing name is reported as -1.
  EXPECT_EQ(sbNameTableFind(l.image(), "Main"), 0);
  EXPECT_EQ(sbNameTableFind(l.image(), "door"), l.pc("door"));
  EXPECT_EQ(sbNameTableFind(l.image(), "main"), -1);  // bytes compared
  EXPECT_STREQ(sbNameTableNameOf(l.image(), l.pc("door")), "door");  // the first of two
  EXPECT_EQ(sbNameTableNameOf(l.image(), 99), nullptr);
  SbLoaded &empty = linked(" end\n");
  EXPECT_EQ(sbNameTableFind(empty.image(), "Main"), -1);
}

TEST_F(SbImageLink, LibraryTextsByKey) {
  SbLoaded &l = load(" end\n");
  std::vector<uint8_t> lib = zt::sb_library({"first", "second"});
  // The image was only loaded, not linked beforehand. The library buffer must outlive the lookups
  // below, which read their texts from it.
  ASSERT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)lib.data(), (u32)lib.size()), 1);
  EXPECT_EQ(l.image()->library, (u32)(uintptr_t)lib.data());
  EXPECT_STREQ(sb_image_text(l.image(), (u32)zt::sb_text_key(1)), "second");
  // Texts are numbered from 0, so key 2 is one past the last of two.
  EXPECT_EQ(sb_image_text(l.image(), (u32)zt::sb_text_key(2)), nullptr);
  EXPECT_EQ(sb_image_text(l.image(), 0x00100001u), nullptr);  // bits 20-23 not 2
  // A text whose end is cut off by the library's size.
  EXPECT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)lib.data(), (u32)lib.size() - 1), 1);
  // One byte less cuts the terminator of "second", the last text; "first" still ends inside the
  // size and stays readable.
  EXPECT_EQ(sb_image_text(l.image(), (u32)zt::sb_text_key(1)), nullptr);
  EXPECT_STREQ(sb_image_text(l.image(), (u32)zt::sb_text_key(0)), "first");
  // Not a library, or a table past its size: refused.
  std::vector<uint8_t> bad = lib;
  bad[3] = 'X';
  EXPECT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)bad.data(), (u32)bad.size()), 0);
  bad = lib;
  const s32 many = 1000;
  // Claims 1000 rows at byte 8 in a library built from two texts, so the table cannot fit in the
  // size passed.
  memcpy(bad.data() + 8, &many, 4);
  EXPECT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)bad.data(), (u32)bad.size()), 0);
}

TEST_F(SbImageLink, FlagsWord) {
  EXPECT_EQ(sbFlagsGet(), 0u);
  sbFlagsSet(1);
  sbFlagsSet(4);
  sbFlagsClear(4);
  // 1 and 4 are set separately and both held; clearing 4 leaves the 1 alone.
  EXPECT_EQ(sbFlagsGet(), 1u);
  sbInit();
  EXPECT_EQ(sbFlagsGet(), 0u);
}

}  // namespace
