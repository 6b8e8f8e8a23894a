// The second game's VU1 packet builder: the program modes and their
// reloads, the entry addresses, the direct GS register queue and its two
// kick exits, the fixed VU1 state, the GS reset and scissors, the break
// rotation, the packet heap's bound and the small helpers.
#include "game2/render/pxy_packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/capture.h"
#include "support/pxy_rig.h"

namespace {

using namespace zt;

// Every test here resets the rig first. The assertion is fatal, so gtest skips the test body when
// the reset fails. The tests then call the packet builder and check the VIF events read back from
// the packet it wrote.
class PxyPacket : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pxy_rig_reset()); }
};

// The program images the events load, by mode.
std::vector<s32> loads(const std::vector<VifEvent> &ev) {
  // A load is recognised by a REF whose address is that of a mode's program image. The result
  // keeps the order of the events and holds a mode twice when it was sent twice, so callers can
  // count reloads as well as name the mode.
  std::vector<s32> out;
  for (const VifEvent &e : ev)
    for (s32 m = 0; m < PXY_MODES; ++m)
      if (e.kind == VifEvent::REF && e.addr == (u32)(uintptr_t)pxyProgramModes[m].image) {
        // Checked in the helper, so each test that lists its loads also checks the length of each
        // image sent.
        EXPECT_EQ(e.qwc, PXY_RIG_IMAGE_QWC);
        out.push_back(m);
      }
  return out;
}

// The cases climb in priority: mode 4 beats mode 3, the model's flag beats both requests, and the
// masked clip plane beats the flag. Each later row keeps the weaker inputs set, so a wrong order
// of the tests in the builder shows up as a wrong mode.
TEST_F(PxyPacket, TheModeFollowsStatusModelFlagAndFrameRequests) {
  alignas(16) static PxyModel model;
  alignas(16) static PxyDrawRecord record;
  struct Case {
    const char *what;
    u32 status, modelFlags;
    s32 mode3, mode4;
    s32 want;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0},
      {"mode 3 asked", 0, 0, 1, 0, 3},
      {"mode 4 over mode 3", 0, 0, 1, 1, 4},
      {"vertex colours over both", 0, PXY_MODEL_PART_CULL, 1, 1, 1},
      {"the masked clip plane over everything", PXY_STATUS_CLIP_MASKED, PXY_MODEL_PART_CULL, 1, 1, 2},
      {"the masked clip plane alone", PXY_STATUS_CLIP_MASKED, 0, 0, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The last two cases both want mode 2, and a resident mode is not sent again. Without a fresh
    // rig for each case the second of them would list no load.
    ASSERT_TRUE(pxy_rig_reset());
    model.flags = c.modelFlags;
    record.pxyCurrentHeader = &model;
    record.nmlRenderStatus = c.status;
    zglPacketSetMode3Flag(c.mode3);
    zglPacketSetMode4Flag(c.mode4);
    nmlPacketAddTransMicrocode(&record);
    EXPECT_EQ(zglPacketMode, c.want);
    EXPECT_EQ(loads(pxy_rig_events()), std::vector<s32>{c.want});
  }
}

// The events are read from the whole packet each time, so the counts add up: one load after two
// calls, two after the reset and a third call.
TEST_F(PxyPacket, TheSameModeTwiceReloadsNothingUntilTheModeIsReset) {
  alignas(16) static PxyDrawRecord record;
  record = PxyDrawRecord{};
  nmlPacketAddTransMicrocode(&record);
  nmlPacketAddTransMicrocode(&record);
  EXPECT_EQ(loads(pxy_rig_events()).size(), 1u);
  zglPacketModeReset();
  // No program has the mode -1, so the next request differs from it whatever mode it asks for, and
  // has to load.
  EXPECT_EQ(zglPacketMode, -1);
  nmlPacketAddTransMicrocode(&record);
  EXPECT_EQ(loads(pxy_rig_events()).size(), 2u);
}

// A VU1 instruction takes eight bytes and the entry is counted in instructions, so byte address
// 0x0D88 becomes 433 and 0x3478 becomes 1679. The length and the image address come back
// undivided. A kind outside the table, or a mode of -1 or 5, gives 0.
TEST_F(PxyPacket, EntriesAreTheResidentModesAddressesOverEight) {
  struct Case {
    s32 mode, kind;
    u32 want;
  } cases[] = {
      {0, PXY_ENTRY_PART_DRAW, 1850}, {0, PXY_ENTRY_NARROW_KICK, 428}, {0, PXY_ENTRY_WIDE_KICK, 0x0D88 / 8},
      {1, PXY_ENTRY_PART_DRAW, 0x3478 / 8}, {1, PXY_ENTRY_NARROW_KICK, 0x0DB0 / 8},
      {4, PXY_ENTRY_WIDE_KICK, 0x0D70 / 8}, {2, PXY_ENTRY_LENGTH, PXY_RIG_IMAGE_QWC},
      {3, PXY_ENTRY_IMAGE, (u32)(uintptr_t)zglMode3MicrocodeProgram}, {0, 5, 0}, {0, -1, 0},
      {-1, PXY_ENTRY_PART_DRAW, 0}, {5, PXY_ENTRY_PART_DRAW, 0},
  };
  for (const Case &c : cases) {
    // Setting the mode by hand is enough, since the lookup goes by the resident mode and needs no
    // load before it.
    zglPacketMode = c.mode;
    EXPECT_EQ(zglPacketMicrocodeEntry(c.kind), c.want) << "mode " << c.mode << " kind " << c.kind;
  }
}

TEST_F(PxyPacket, ASizeRecordPastItsBufferLoadsNothing) {
  StderrCapture cap;
  // The size is counted in quadwords of 16 bytes, so this claims exactly one more than the
  // program's buffer holds, the smallest size that must be refused.
  zglPlainMicrocodeSize[0] = sizeof zglPlainMicrocodeProgram / 16 + 1;
  zglPacketSelectDefaultMode();
  EXPECT_TRUE(loads(pxy_rig_events()).empty());
  // The mode is set by hand so that the length query asks about Plain itself. A 0 here then comes
  // from the bad size and not from having no mode.
  zglPacketMode = 0;
  EXPECT_EQ(zglPacketMicrocodeEntry(PXY_ENTRY_LENGTH), 0u);
  EXPECT_NE(cap.take().find("Plain program's size record"), std::string::npos);
}

TEST_F(PxyPacket, TheDefaultModeLoadsPlainAndStartsItsNarrowKick) {
  // Starting from another mode makes the default one a change that must load. The 428 expected
  // below is mode 0's narrow kick entry, so it also shows that the entry is looked up after the
  // switch.
  zglPacketMode = 3;
  zglPacketSelectDefaultMode();
  const auto ev = pxy_rig_events();
  EXPECT_EQ(loads(ev), std::vector<s32>{0});
  EXPECT_EQ(pxy_rig_mscals(ev), std::vector<u32>{428});
  EXPECT_EQ(zglDirectQueueCount, 0u);
}

TEST_F(PxyPacket, AQueueWithNoWritesEmitsNothing) {
  zglPacketMode = 0;
  const u32 *mark = pxy_rig_mark();
  // An opened queue already counts 2 before its first write. A flush must therefore compare with
  // that start and not with 0 to find the queue empty, and it still closes the queue, which leaves
  // the count at 0.
  EXPECT_EQ(nmlPacketGsInit(), 2u);
  nmlPacketAddGsFlush();
  EXPECT_EQ(zglDirectQueueCount, 0u);
  EXPECT_TRUE(pxy_rig_events_since(mark).empty());
  nmlPacketGsInit();
  nmlPacketAddGsFlushWide();
  EXPECT_TRUE(pxy_rig_events_since(mark).empty());
}

// A narrow queue holds up to eight writes. The ninth sends it to the wide area even though the
// narrow flush was called, and the kick entry has to change with the address.
TEST_F(PxyPacket, QueuesUnpackToTheirAreaAndCallTheKickEntries) {
  struct Case {
    const char *what;
    u32 writes;
    bool wide;
    u32 address, mscal;
  } cases[] = {
      {"three narrow", 3, false, PXY_VU1_NARROW_QUEUE, 428},
      {"eight narrow", 8, false, PXY_VU1_NARROW_QUEUE, 428},
      {"nine closed narrow go wide", 9, false, PXY_VU1_BONES, 0x0D88 / 8},
      {"three wide", 3, true, PXY_VU1_BONES, 0x0D88 / 8},
      {"255 wide", 255, true, PXY_VU1_BONES, 0x0D88 / 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    zglPacketMode = 0;
    alignas(16) static PxyDrawRecord record;
    // A record is put in the bone cache so that the check below can tell a queue that clears the
    // cache from one that leaves it alone.
    pxyBoneCachePacket = &record;
    nmlPacketGsInit();
    for (u32 i = 0; i < c.writes; ++i) packet_gs_entry64(zgs::TEST_1, 0x1000 + i);
    c.wide ? nmlPacketAddGsFlushWide() : nmlPacketAddGsFlush();
    const auto ev = pxy_rig_events();
    const auto queues = pxy_rig_queues(ev);
    ASSERT_EQ(queues.size(), 1u);
    const PxyQueue &q = queues[0];
    const u32 count = c.writes + 2;
    // This is an UNPACK of four 32-bit words: the quadword count sits in bits 16 to 23 and the
    // address in the low ten bits. The count is one more than the writes. For 255 writes it is
    // 256, which the eight-bit field stores as 0 and the VIF reads as 256.
    EXPECT_EQ(q.code, 0x6C000000u | ((count - 1) & 0xFF) << 16 | c.address);
    // With 255 writes the wide queue takes 256 quadwords from 552, so it ends right at 808. One
    // more write would pass the limit.
    EXPECT_LE(c.address + count - 1, c.address == PXY_VU1_BONES ? 808u : 825u) << "past its area";
    EXPECT_EQ(q.nloop, c.writes);
    ASSERT_EQ(q.writes.size(), c.writes);
    EXPECT_EQ(q.writes.back(), (std::pair<u32, u64>{zgs::TEST_1, 0x1000 + c.writes - 1}));
    EXPECT_EQ(pxy_rig_mscals(ev), std::vector<u32>{c.mscal});
    // MSCNT, then FLUSH: the program ends and the GIF drains first.
    bool mscnt = false, flush = false;
    for (const VifEvent &e : ev) {
      mscnt |= e.kind == VifEvent::CODE && e.code == PXY_VIF_MSCNT;
      // A FLUSH counts only once the MSCNT has been seen, so an earlier FLUSH can't satisfy the
      // check.
      flush |= e.kind == VifEvent::CODE && e.code == PXY_VIF_FLUSH && mscnt;
    }
    EXPECT_TRUE(mscnt && flush);
    EXPECT_EQ(pxyBoneCachePacket == nullptr, c.address == PXY_VU1_BONES) << "a wide queue overwrites the bones";
    EXPECT_EQ(zglDirectQueueCount, 0u);
  }
}

TEST_F(PxyPacket, AQueuePast255WritesGoesOutAndANewOneStarts) {
  zglPacketMode = 0;
  nmlPacketGsInit();
  // The 300 writes split into 255 and 45 although the test flushes once: the full queue is sent
  // from within the write call. The values run from 0, so the second queue must open with 255.
  for (u32 i = 0; i < 300; ++i) packet_gs_entry64(zgs::TEST_1, i);
  nmlPacketAddGsFlushWide();
  const auto queues = pxy_rig_queues(pxy_rig_events());
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[0].writes.size(), 255u);
  EXPECT_EQ(queues[1].writes.size(), 45u);
  EXPECT_EQ(queues[1].writes.front().second, 255u) << "nothing lost between them";
}

// With no call to nmlPacketGsInit the count is 0, which marks that no queue is open. The write
// must not open one by itself, and the flush after it then has nothing to send.
TEST_F(PxyPacket, AWriteWithoutAStartedQueueIsDropped) {
  StderrCapture cap;
  const u32 *mark = pxy_rig_mark();
  packet_gs_entry64(zgs::TEST_1, 1);
  nmlPacketAddGsFlush();
  EXPECT_TRUE(pxy_rig_events_since(mark).empty());
  EXPECT_EQ(zglDirectQueueCount, 0u);
}

TEST_F(PxyPacket, TheHeapRefusesWithUnder32KiBLeftAndNothingPassesItsEnd) {
  ZglPacket *p = zglPacketGetCurrent();
  u8 *const end = p->bufferStart + p->bufferSize;
  // 31 KiB are left, so even a request of size 0 is refused. The null source in the second call
  // shows that the refusal comes before any copying.
  p->attrCursor = end - 31 * 1024;
  const u32 before = pxy_packet_skips();
  EXPECT_EQ(nmlPacketSetAttributeAlloc16N(0), nullptr);
  EXPECT_EQ(nmlPacketSetAttributeData64N(nullptr, 1), nullptr);
  EXPECT_EQ(nmlPacketGsInit(), 0u) << "no queue where the heap is full";
  EXPECT_EQ(pxy_packet_skips(), before + 3) << "each refusal counted";
  // A refused call must leave the cursor where it was, or failed requests would use up the heap.
  EXPECT_EQ(p->attrCursor, end - 31 * 1024);

  p->attrCursor = end - 33 * 1024;
  u8 *at = (u8 *)nmlPacketSetAttributeAlloc16N(3);
  EXPECT_EQ(at, end - 33 * 1024);
  // Three units of 16 bytes are 48, yet the cursor moves on by 64, so it keeps its 64-byte step.
  EXPECT_EQ(p->attrCursor, at + 64);
  // Past the rule's line but beyond the buffer's end: refused too.
  p->attrCursor = end - 33 * 1024;
  EXPECT_EQ(nmlPacketSetAttributeAlloc16N(33 * 64), nullptr);
  const ZglMatrix m = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
  // This request fits at the cursor that the refusal above left in place, so one oversized request
  // doesn't stop smaller ones.
  auto *copy = (ZglMatrix *)nmlPacketSetAttributeData64(&m);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, &m, 64), 0);

  // A queue started just before the line stops at the buffer's end.
  p->attrCursor = end - PXY_HEAP_RESERVE - 16;
  nmlPacketGsInit();
  // At a quadword each, 3000 writes are 48000 bytes, more than the space left, so the builder must
  // stop by itself partway through.
  for (u32 i = 0; i < 3000; ++i) packet_gs_entry64(zgs::TEST_1, i);
  EXPECT_LE((u8 *)(zglDirectQueueBuffer + zglDirectQueueCount), end);
}

TEST_F(PxyPacket, TheVuStateIsLaidOutAtItsAddresses) {
  const ZglVector colour = {0.5f, 0.25f, 1.0f, 1.0f};
  // The colour has to be set before the state is built, because the upload takes it from there.
  pxySetGlobalColor(&colour);
  zglPacketInitVuState();
  const auto ev = pxy_rig_events();
  const sCamera &cam = pxy_rig_camera();
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_VIEW_TRANS),
            (std::vector<u32>{pc_f32_bits(cam.viewportOffset.x), pc_f32_bits(cam.viewportOffset.y), 0, 0}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_VIEW_SCALE)[1], pc_f32_bits(224.0f));
  // These rows are A+D data: 64 bits of value in the first two words, then the register number,
  // here 0x3F for TEXFLUSH.
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_TEXFLUSH_A, 1), (std::vector<u32>{0, 0, 0x3F, 0}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_TEXFLUSH_B, 0), (std::vector<u32>{0x8001, 0x10000000, 0xE, 0}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_DEFAULT_AD, 2), (std::vector<u32>{0, 0, 0x42, 7}));
  // Both rows write ALPHA_2 with a fixed factor of 0x80, which the GS takes as 1.0. Selector 0x68
  // gives destination plus source and 0x62 gives destination minus source.
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_ALPHA_ADD), (std::vector<u32>{0x68, 0x80, 0x43, 0}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_ALPHA_SUB), (std::vector<u32>{0x62, 0x80, 0x43, 0}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_STRIP_TAGS, 0), (std::vector<u32>{0x00008000, 0x300E4000, 0x00000412, 0x300EC000}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_STRIP_TAGS, 4), (std::vector<u32>{0x00008000, 0x500E4000, 0x0004F1F2, 0x500EC000}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_LAYER_TAGS, 0), (std::vector<u32>{0x00008000, 0x512E4000, 0x00041F2F, 0x512EC000}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_THREE_KICK_TAGS, 1),
            (std::vector<u32>{0x00008000, 0x512E4000, 0x0004F1F2, 0x512EC000}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_END_TAG), (std::vector<u32>{0x8000, 0, 0, 0}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_CONSTANTS, 3), (std::vector<u32>{0, 0, 0x7FFF, 0x7000}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_GLOBAL_COLOR)[0], pc_f32_bits(0.5f));
  // The selectors: the first carries the field-of-view factor (1.0 at 60 degrees).
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_CLIP_SELECT, 0), (std::vector<u32>{2, 0x820, pc_f32_bits(-1.0f), pc_f32_bits(1.0f)}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_CLIP_SELECT, 3), (std::vector<u32>{0, 0x82, pc_f32_bits(-1.0f), 0x7000}));
  // Nothing below 552, and the default mode then ZBUF_2 through the narrow kick.
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::UPLOAD) {
      EXPECT_GE(e.addr, PXY_VU1_BONES);
    }
  EXPECT_EQ(loads(ev), std::vector<s32>{0});
  const auto queues = pxy_rig_queues(ev);
  ASSERT_EQ(queues.size(), 1u);
  // Bit 32 is the Z write mask, so the second context tests depth without changing it.
  EXPECT_EQ(queues[0].writes, (std::vector<std::pair<u32, u64>>{{zgs::ZBUF_2, 0x118u | 0x1000000u | 1ull << 32}}));
  // Two starts of the narrow kick: one from selecting the default mode, one from the queue with
  // ZBUF_2.
  EXPECT_EQ(pxy_rig_mscals(ev), (std::vector<u32>{428, 428}));
}

TEST_F(PxyPacket, AReflectionFrameTakesTheUntexturedTags) {
  // The reflection type must be set before the state is built, since the choice between the two
  // tag tables is made during the upload.
  pxyUpdateBreakRotation(1);
  zglPacketInitVuState();
  const auto ev = pxy_rig_events();
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_STRIP_TAGS, 0)[1] & (zgs::PRIM_TME << 15), 0u);
  // Compared with the textured layer row, 0x512E4000 has become 0x51264000: only the texture bit
  // of PRIM is gone.
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_LAYER_TAGS, 0), (std::vector<u32>{0x00008000, 0x51264000, 0x00041F2F, 0x5126C000}));
}

TEST_F(PxyPacket, StripTagsFollowTheirRowBits) {
  for (u32 i = 0; i < 16; ++i) {
    // In the upper word of a GIF tag's low half, PRIM starts at bit 15 and the register count at
    // bit 28. Row 6, for example, has bits 1 and 2 set, so it must be textured, blended and carry
    // five registers.
    const u32 hi = u32(vuStripGifTags[i].lo >> 32), prim = hi >> 15 & 0x7FF;
    EXPECT_EQ(prim & 7, zgs::PRIM_TRISTRIP) << i;
    EXPECT_EQ((prim & zgs::PRIM_TME) != 0, (i & 1) == 0) << i;
    EXPECT_EQ((prim & zgs::PRIM_ABE) != 0, (i & 2) != 0) << i;
    EXPECT_EQ((prim & 0x20) != 0, (i & 8) != 0) << "fog, row " << i;
    EXPECT_EQ(hi >> 28, (i & 4) ? 5u : 3u) << i;
    // The second tag of a row may differ from the first in the primitive type alone: in row 0,
    // 0x300E4000 pairs with 0x300EC000.
    EXPECT_EQ(u32(vuStripGifTags[i].hi >> 32), (hi & ~(7u << 15)) | zgs::PRIM_TRIFAN << 15) << i;
    EXPECT_EQ(u32(vuStripGifTagsUntextured[i].lo >> 32) >> 15 & zgs::PRIM_TME, 0u) << i;
  }
}

// Angles are in radians. The first case is 40 degrees, right on the limit; the last is 30 degrees,
// where tan 20 over tan 15 gives about 1.358.
TEST_F(PxyPacket, TheFieldOfViewFactorIsOneFromFortyDegrees) {
  struct Case {
    f32 fov;
    f32 want;
  } cases[] = {
      {0.69813174f, 1.0f},
      {1.2f, 1.0f},
      {0.52359878f, std::tan(0.34906587f) / std::tan(0.26179939f)},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(pxy_rig_reset());
    pxy_rig_camera().fov = c.fov;
    zglPacketInitVuState();
    const auto row = pxy_rig_row(pxy_rig_events(), PXY_VU1_FOV);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_NEAR(pxy_rig_f(row[0]), c.want, 1e-6) << c.fov;
    EXPECT_EQ(row[3], row[0]);
  }
}

// Nine writes are one too many for a narrow queue. The list is compared in order, and most
// registers come in pairs, one for each GS context.
TEST_F(PxyPacket, TheGsResetWritesNineRegistersThroughTheWideKick) {
  zglPacketMode = 0;
  pxyResetGsState();
  const auto queues = pxy_rig_queues(pxy_rig_events());
  ASSERT_EQ(queues.size(), 1u);
  EXPECT_EQ(queues[0].code & 0x3FF, PXY_VU1_BONES);
  const u64 zbuf = 0x118u | 0x1000000u, frame = 0x46u | 8u << 16;
  EXPECT_EQ(queues[0].writes, (std::vector<std::pair<u32, u64>>{{0x4E, zbuf},
                                                               {0x4F, zbuf},
                                                               {0x4A, 0},
                                                               {0x4B, 0},
                                                               {0x47, 0x50000},
                                                               {0x48, 0x50000},
                                                               {0x4C, frame},
                                                               {0x4D, frame},
                                                               {0x42, 0x68 | 0x80ull << 32}}));
}

TEST_F(PxyPacket, ScissorsComeFromTheViewportOrTheWholeScreen) {
  zglPacketMode = 0;
  zglStudioSetScissor();
  zglSetFullScreenScissor();
  zglStudioSelectedCamera = nullptr;
  zglStudioSetScissor();
  const auto queues = pxy_rig_queues(pxy_rig_events());
  ASSERT_EQ(queues.size(), 2u) << "no camera: no scissor";
  // Scissor edges are inclusive, so the whole screen below is 0 to 511 by 0 to 447. Both contexts
  // get the same rectangle.
  EXPECT_EQ(queues[0].writes, (std::vector<std::pair<u32, u64>>{{0x40, zgs::scissor(16, 495, 8, 439)},
                                                               {0x41, zgs::scissor(16, 495, 8, 439)}}));
  EXPECT_EQ(queues[1].writes[1], (std::pair<u32, u64>{0x41, zgs::scissor(0, 511, 0, 447)}));
  EXPECT_EQ(queues[1].code & 0x3FF, PXY_VU1_NARROW_QUEUE);
}

TEST_F(PxyPacket, TheBreakAngleWrapsBySubtraction) {
  // The angle moves by 0.1 to 6.3, which passes a full turn, and taking off 6.283185 leaves about
  // 0.0168. A reset to 0 would lose that remainder.
  pxyBreakBlock[5].w = 6.2f;
  pxyUpdateBreakRotation(0);
  EXPECT_NEAR(pxyBreakBlock[5].w, 0.016816f, 1e-5);
  EXPECT_EQ(pxyReflectionType, 0);
  // The block holds RotX(sin a) then RotY(a): its rows stay unit length.
  f32 len = 0;
  for (int i = 0; i < 3; ++i) len += (&pxyBreakBlock[1].x)[i] * (&pxyBreakBlock[1].x)[i];
  EXPECT_NEAR(len, 1.0f, 1e-5);
  EXPECT_NE(pxyBreakBlock[1].x, 1.0f);
  pxySetRotateFreeze(1);
  // Freezing holds the angle but not the reflection type, which still follows the argument: 7 is
  // stored as 1.
  pxyUpdateBreakRotation(7);
  EXPECT_NEAR(pxyBreakBlock[5].w, 0.016816f, 1e-5) << "frozen";
  EXPECT_EQ(pxyReflectionType, 1);
}

// Results have a floor (0 rounds to 2, and the logarithm of 1 is 1), and sizes above 2048 fall
// back to 1. Widths are in units of 64 pixels, or 128 for the 4-bit format 20. The even variant
// then rounds up, so 129 pixels need 3 units and get 4. Format 2 gives 1 in both.
TEST_F(PxyPacket, RoundingAndBufferWidths) {
  const u32 pow2[][2] = {{0, 2}, {2, 2}, {3, 4}, {1000, 1024}, {2048, 2048}, {2049, 1}};
  for (auto &c : pow2) EXPECT_EQ(zglRoundUpPow2(c[0]), c[1]) << c[0];
  const u32 log2[][2] = {{1, 1}, {2, 1}, {3, 2}, {2048, 11}, {2049, 1}};
  for (auto &c : log2) EXPECT_EQ(zglRoundUpLog2(c[0]), c[1]) << c[0];
  const u32 even[][3] = {{128, 0, 2}, {129, 0, 4}, {256, 19, 4}, {64, 20, 2}, {128, 2, 1}};
  for (auto &c : even) EXPECT_EQ(zglPsmBufferWidthEven(c[0], c[1]), c[2]) << c[0] << " " << c[1];
  const u32 plain[][3] = {{65, 0, 2}, {128, 19, 2}, {256, 20, 2}, {64, 2, 1}};
  for (auto &c : plain) EXPECT_EQ(zglPsmBufferWidth(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(PxyPacket, RefsCarryTheirCodeInTheSecondSlot) {
  alignas(16) static u32 data[8];
  zglPacketAddRef(data, 2);
  zglPacketAddRefOffset(data, 2, 0x12345678);
  const ZglPacket *p = zglPacketGetCurrent();
  const u32 *t = p->pk.start;
  // A DMA tag holds the quadword count and the id, 3 for REF, in its first word and the address in
  // its second. The other two words are left for VIF codes, so the second tag, at words 4 to 7,
  // carries its code in word 7.
  EXPECT_EQ(t[0], 2u | 3u << 28);
  EXPECT_EQ(t[1], (u32)(uintptr_t)data);
  EXPECT_EQ(t[2], 0u);
  EXPECT_EQ(t[7], 0x12345678u);
  EXPECT_EQ(t[6], 0u);
}

}  // namespace
