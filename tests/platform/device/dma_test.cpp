/*
 * Drives the DMA channels by hand: a test lays packets in console memory, writes channel
 * registers, mostly calls dmac_poll itself, and then checks what arrived. The memory it sends from
 * is filled with VIF MARK codes made from each quadword's own address, so the received words tell
 * which quadwords were sent and in which order. Channel 1 is read back from VIF1's command history
 * and channel 2 from a tap on the GIF, and both are compared with a list built from the expected
 * quadwords. Registers, history and tap are global, so the fixture resets them, and tests that
 * loop over cases call SetUp again for most cases. The later tests use a second thread that ends a
 * transfer or waits for one.
 */
#include "platform/device/dma.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/device/dma_internal.h"
#include "platform/device/vif1.h"
#include "platform/device/vu1_mem.h"
#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

using zt::words_at;

constexpr u32 RAM = 0x00200000;  // test packets live here
// As large as the MARK numbering allows: 0x1000 quadwords of four words take the immediates 0 to
// 0x3FFF, and those from 0x4000 belong to the scratchpad.
constexpr u32 RAM_QWORDS = 0x1000;
constexpr u32 SPR = 0x70000000;
// Address of test quadword n: B(40) is 0x00200000 + 0x280 = 0x00200280.
constexpr u32 B(u32 n) { return RAM + 16 * n; }

// The immediate must fit in 16 bits, as the bits above it belong to other fields of the VIF code.
u32 mark(u32 imm) { return 0x07000000u | imm; }  // VIF MARK: one word, no data

// Every data quadword carries MARK codes that name its address, so the
// stream that reaches VIF1 (its history) or the GS (the tap) says exactly
// which quadwords were handed and in which order.
u32 data_word(u32 qaddr, u32 k) {
  // The immediate is the quadword's index times four plus the word number, with bit 14 set for
  // scratchpad. Word 2 of B(5) is 5 * 4 + 2 = 22, so it holds 0x07000016.
  if (qaddr >= SPR) return mark(0x4000 | ((qaddr - SPR) >> 4) << 2 | k);
  return mark(((qaddr - RAM) >> 4) << 2 | k);
}
u32 tag_vif_word(u32 tagaddr, u32 k) {
  // Tags start at 0x8000 in RAM and 0xC000 in scratchpad, with two words each. These ranges do not
  // meet those of data_word, so a tag word taken for data, or the reverse, shows up as a mismatch.
  if (tagaddr >= SPR) return mark(0xC000 | ((tagaddr - SPR) >> 4) << 1 | k);
  return mark(0x8000 | ((tagaddr - RAM) >> 4) << 1 | k);
}

void fill_memory() {
  for (u32 q = 0; q < RAM_QWORDS; ++q)
    for (u32 k = 0; k < 4; ++k) words_at(B(q))[k] = data_word(B(q), k);
  // 1024 quadwords are the whole 16 KB scratchpad.
  for (u32 q = 0; q < 1024; ++q)
    for (u32 k = 0; k < 4; ++k) words_at(SPR + 16 * q)[k] = data_word(SPR + 16 * q, k);
}

// A DMA tag and the place it is written to: at is where the tag itself lies, addr is its ADDR
// field.
struct Tag {
  u32 at, id, qwc, addr;
  bool irq = false;
};

void put_tag(const Tag &t) {
  u32 *w = words_at(t.at);
  // QWC sits in the low bits, the ID from bit 28 and IRQ in bit 31. A NEXT tag (ID 2) with no data
  // gives 0x20000000.
  w[0] = t.qwc | t.id << 28 | (t.irq ? 1u << 31 : 0);
  w[1] = t.addr;
  // The upper half of a tag is what TTE passes on to VIF1. It must replace the data marks that
  // fill_memory left here, or a passed tag would look like a data quadword.
  w[2] = tag_vif_word(t.at, 0);
  w[3] = tag_vif_word(t.at, 1);
}

// What a chain hands over, in order: D data quadword, T the VIF words of a
// tag (TTE), Z a quadword of zeros.
struct Out {
  char kind;
  u32 addr;
};
Out D(u32 a) { return {'D', a}; }
Out T(u32 a) { return {'T', a}; }
const Out Z = {'Z', 0};

// Turns a case's list into the words the receiver should see. The same list serves runs with and
// without TTE: T entries add their two words when vif_words is set and vanish otherwise.
std::vector<u32> expected_words(const std::vector<Out> &outs, bool vif_words) {
  std::vector<u32> w;
  for (const Out &o : outs) {
    if (o.kind == 'T') {
      if (vif_words) w.insert(w.end(), {tag_vif_word(o.addr, 0), tag_vif_word(o.addr, 1)});
    } else {
      for (u32 k = 0; k < 4; ++k) w.push_back(o.kind == 'Z' ? 0 : data_word(o.addr, k));
    }
  }
  return w;
}

std::vector<u32> tapped;
std::vector<int> tapped_paths;
// Receives n quadwords, so 4 * n words. One path is noted per call, which lets tests count the
// calls as well as the words.
void tap(int path, const void *data, u32 n) {
  const u32 *w = (const u32 *)data;
  tapped.insert(tapped.end(), w, w + 4 * n);
  tapped_paths.push_back(path);
}

// The chain starts at the first tag listed. Some cases place a further tag where a walk that
// failed to stop would go on, and its data is absent from the expected list.
struct ChainCase {
  const char *name;
  std::vector<Tag> tags;
  std::vector<Out> out;
};

// In the nested calls the first two store B(1) and B(101), and the third finds both places taken,
// so its own return address is lost. The RET at B(120) therefore goes to B(101), the next one to
// B(1), and the one at B(1) finds nothing stored and ends the chain after B(2). The tag at B(3) is
// not reached.
const ChainCase chain_cases[] = {
    {"cnt, ref, end",
     {{B(0), DMA_ID_CNT, 2, 0}, {B(3), DMA_ID_REF, 1, B(40)}, {B(4), DMA_ID_END, 0, 0}},
     {T(B(0)), D(B(1)), D(B(2)), T(B(3)), D(B(40)), T(B(4))}},
    {"next jumps to ADDR", {{B(0), DMA_ID_NEXT, 1, B(10)}, {B(10), DMA_ID_END, 1, 0}}, {T(B(0)), D(B(1)), T(B(10)), D(B(11))}},
    {"refe ends after its data", {{B(0), DMA_ID_REFE, 2, B(50)}, {B(1), DMA_ID_CNT, 1, 0}}, {T(B(0)), D(B(50)), D(B(51))}},
    {"refs reads at ADDR like ref", {{B(0), DMA_ID_REFS, 1, B(60)}, {B(1), DMA_ID_END, 0, 0}},
     {T(B(0)), D(B(60)), T(B(1))}},
    {"call and ret",
     {{B(0), DMA_ID_CALL, 1, B(20)}, {B(20), DMA_ID_RET, 1, 0}, {B(2), DMA_ID_END, 0, 0}},
     {T(B(0)), D(B(1)), T(B(20)), D(B(21)), T(B(2))}},
    {"three nested calls keep two return addresses",
     {{B(0), DMA_ID_CALL, 0, B(100)},
      {B(100), DMA_ID_CALL, 0, B(110)},
      {B(110), DMA_ID_CALL, 0, B(120)},
      {B(120), DMA_ID_RET, 1, 0},
      {B(101), DMA_ID_RET, 1, 0},
      {B(1), DMA_ID_RET, 1, 0},
      {B(3), DMA_ID_CNT, 1, 0}},
     {T(B(0)), T(B(100)), T(B(110)), T(B(120)), D(B(121)), T(B(101)), D(B(102)), T(B(1)), D(B(2))}},
    {"ret with an empty stack ends after its data", {{B(0), DMA_ID_RET, 1, 0}, {B(2), DMA_ID_CNT, 1, 0}},
     {T(B(0)), D(B(1))}},
    {"the IRQ bit changes nothing", {{B(0), DMA_ID_CNT, 1, 0, true}, {B(2), DMA_ID_END, 1, 0, true}},
     {T(B(0)), D(B(1)), T(B(2)), D(B(3))}},
    {"zero-length tags hand nothing",
     {{B(0), DMA_ID_CNT, 0, 0}, {B(1), DMA_ID_REF, 0, B(50)}, {B(2), DMA_ID_NEXT, 0, B(5)}, {B(5), DMA_ID_END, 1, 0}},
     {T(B(0)), T(B(1)), T(B(2)), T(B(5)), D(B(6))}},
    {"the console kernel's megabyte reads zeros", {{B(0), DMA_ID_REF, 1, 0x00080000}, {B(1), DMA_ID_END, 0, 0}},
     {T(B(0)), Z, T(B(1))}},
    {"uncached views of RAM", {{B(0), DMA_ID_REF, 1, 0x20000000 | B(70)}, {B(1), DMA_ID_END, 0, 0}},
     {T(B(0)), D(B(70)), T(B(1))}},
    {"bit 31 reads data and tags in scratchpad",
     {{B(0), DMA_ID_REF, 1, 0x80000120}, {B(1), DMA_ID_NEXT, 0, 0x8000C200}, {SPR + 0x200, DMA_ID_END, 1, 0}},
     {T(B(0)), D(SPR + 0x120), T(B(1)), T(SPR + 0x200), D(SPR + 0x210)}},
};

class Dma : public testing::Test {
 protected:
  void SetUp() override {
    // The tests use console addresses directly as host addresses, so the windows must be mapped
    // before anything is written to them.
    ASSERT_TRUE(zt::console_windows());
    fill_memory();
    // Clears the register blocks in memory, so no STR bit left by an earlier case is run by the
    // next poll.
    for (u32 c : DMA_CHAN_BASE) memset(words_at(c), 0, 0x100);
    // The ring test switches the drain on in D_CTRL; left on, it would change how channel 2 runs
    // in later tests.
    dma_reg_write(D_CTRL, 0);
    // Tests compare the whole of D_STAT with one channel's bit, so end bits of earlier transfers
    // must be gone.
    dma_reg_write(D_STAT, 0);
    vif1_reset();
    tapped.clear();
    tapped_paths.clear();
    gif_set_tap(tap);
  }
  // The tap is global and would go on recording what later tests send.
  void TearDown() override { gif_set_tap(nullptr); }

  // Starts channel `chan` in chain mode at `tadr` and polls once.
  static void run_chain(int chan, u32 tadr, bool tte) {
    const u32 base = DMA_CHAN_BASE[chan];
    dma_reg_write(base + DMA_TADR, tadr);
    // CHCR goes last because its STR bit starts the channel, which then uses the TADR written
    // above. Mode 1 is chain mode.
    dma_reg_write(base, CHCR_STR | 1u << CHCR_MODE_SHIFT | CHCR_DIR | (tte ? (u32)CHCR_TTE : 0u));
    // The poll runs the chain on this thread, so the caller can check the results as soon as it
    // returns.
    dmac_poll();
  }

  // Command words VIF1 has executed since `from`.
  static std::vector<u32> vif_words_since(u32 from) {
    std::vector<u32> w;
    // The history is a ring of VIF_HIST entries while vif_hist_n keeps counting. With more
    // commands than that since the start point, the oldest would already be overwritten.
    EXPECT_LE(vif_hist_n - from, VIF_HIST);
    for (u32 i = from; i < vif_hist_n; ++i) w.push_back(vif_hist[i % VIF_HIST].code);
    return w;
  }
};

// Walks each chain on channel 1 without and with TTE and on channel 2. Besides the data, it checks
// that the other receiver saw nothing, that STR is cleared and that D_STAT holds just this
// channel's bit.
TEST_F(Dma, ChainWalksOfEveryTagKind) {
  struct Run {
    int chan;
    bool tte;
  };
  static const Run runs[] = {{1, false}, {1, true}, {2, false}};
  for (const ChainCase &c : chain_cases) {
    for (const Run &r : runs) {
      // Called again for each run: tags of the previous case still lie in memory, and the tap and
      // D_STAT hold its results.
      SetUp();
      for (const Tag &t : c.tags) put_tag(t);
      const u32 from = vif_hist_n;
      {
        zt::StderrCapture cap;  // reads of the kernel megabyte are reported
        run_chain(r.chan, c.tags[0].at, r.tte);
      }
      const std::vector<u32> want = expected_words(c.out, r.chan == 1 && r.tte);
      const std::string what = std::string(c.name) + " on channel " + std::to_string(r.chan) + (r.tte ? " with TTE" : "");
      if (r.chan == 1) {
        EXPECT_EQ(vif_words_since(from), want) << what;
        EXPECT_TRUE(tapped.empty()) << what;
      } else {
        EXPECT_EQ(tapped, want) << what;
        // Data sent to the GIF by channel 2 arrives as path 3.
        for (int p : tapped_paths) EXPECT_EQ(p, 3) << what;
        EXPECT_EQ(vif_hist_n, from) << what;
      }
      EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[r.chan]) & CHCR_STR, 0u) << what;
      EXPECT_EQ(dma_reg_read(D_STAT), 1u << r.chan) << what;
    }
  }
}

TEST_F(Dma, ChannelOneHistoryKeepsTheTags) {
  put_tag({B(0), DMA_ID_CNT, 1, 0});
  put_tag({B(2), DMA_ID_END, 0, 0});
  // The count runs on across tests, so the records are found relative to its value here.
  const u32 before = dma_ch1_count_for_tests();
  run_chain(1, B(0), true);
  ASSERT_EQ(dma_ch1_count_for_tests() - before, 2u);
  // The records form a ring of 32, and before + 1 is the second one of this chain, the END tag at
  // B(2). It still names B(0) as the start of its chain.
  const dma1_record &r = dma_ch1_history_for_tests()[(before + 1) % 32];
  EXPECT_EQ(r.tag_addr, B(2));
  EXPECT_EQ(r.chain_start, B(0));
  EXPECT_EQ(r.w0, (u32)DMA_ID_END << 28);
  // The tag's third word is the low half of the 64-bit value and its fourth the high half.
  EXPECT_EQ(r.vif_words, (u64)tag_vif_word(B(2), 0) | (u64)tag_vif_word(B(2), 1) << 32);
  EXPECT_EQ(r.tte, 1u);
}

// A transfer of zero quadwords must still clear STR and set its D_STAT bit, or code waiting for
// its end would wait on.
TEST_F(Dma, NormalTransfers) {
  struct Case {
    int chan;
    u32 madr, qwc;
    std::vector<Out> out;
  };
  const Case cases[] = {
      {1, B(5), 2, {D(B(5)), D(B(6))}},
      {2, B(7), 1, {D(B(7))}},
      {2, B(7), 0, {}},  // nothing reaches the GS, the channel still finishes
      {1, B(9), 0, {}},
  };
  for (const Case &c : cases) {
    SetUp();
    const u32 base = DMA_CHAN_BASE[c.chan];
    const u32 from = vif_hist_n;
    dma_reg_write(base + DMA_MADR, c.madr);
    dma_reg_write(base + DMA_QWC, c.qwc);
    dma_reg_write(base, CHCR_STR | CHCR_DIR);
    dmac_poll();
    const auto want = expected_words(c.out, false);
    if (c.chan == 1) {
      EXPECT_EQ(vif_words_since(from), want) << c.qwc;
    } else {
      EXPECT_EQ(tapped, want) << c.qwc;
    }
    if (c.chan == 2) {
      // The data goes to the GIF in a single call, and with nothing to send the tap is not called
      // at all.
      EXPECT_EQ(tapped_paths.size(), c.qwc ? 1u : 0u);
    }
    EXPECT_EQ(dma_reg_read(base + DMA_QWC), 0u);
    EXPECT_EQ(dma_reg_read(base) & CHCR_STR, 0u);
    EXPECT_EQ(dma_reg_read(D_STAT), 1u << c.chan);
  }
}

// The end of a transfer wakes the game, which may start its next ones
// before the pass over the channels is done: here a GIF transfer and then
// a VIF1 one, as the engine starts its clear and then its frame's packet.
// The VIF1 transfer must not overtake the GIF one though the pass comes to
// its channel next (a frame drawn and then cleared: a black picture).
int pair_after;  // the channel whose end starts the pair
// Limits the hook to one pair. The transfers of the pair end too and call the hook again, so
// without the count they would keep starting new ones.
int pairs_left;

void start_normal(int chan, u32 madr, u32 qwc) {
  dma_reg_write(DMA_CHAN_BASE[chan] + DMA_MADR, madr);
  dma_reg_write(DMA_CHAN_BASE[chan] + DMA_QWC, qwc);
  dma_reg_write(DMA_CHAN_BASE[chan], CHCR_STR | CHCR_DIR);
}

// Channel 2 sends B(40) on path 3, channel 1 a VIF DIRECT of B(51) (an
// empty GIF packet) on path 2.
void start_gif(void) { start_normal(2, B(40), 1); }
void start_vif1(void) { start_normal(1, B(50), 2); }

void start_pair(int chan) {
  // The hook gets the number of the channel that just ended and ignores the other one.
  if (chan != pair_after || pairs_left == 0) return;
  --pairs_left;
  start_gif();
  start_vif1();
}

TEST_F(Dma, TransfersStartedAsOneEndsRunInTheOrderTheyWereStarted) {
  struct Case {
    int ender;
    std::vector<int> paths;  // what reaches the GIF, in order
  };
  // In the first case the leading 3 is the transfer of B(7), and in the second the leading 2 is
  // the first DIRECT. The 3 and 2 after it are the pair, GIF before VIF1 whichever channel ended.
  const Case cases[] = {
      {2, {3, 3, 2}},  // the pass comes to channel 1 right after the end
      {1, {2, 3, 2}},  // the pass is past channel 2 already
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.ender);
    u32 *direct = words_at(B(50));
    // Zero words are VIF NOPs. They push DIRECT into the last word of B(50), so that its data
    // begins on the next quadword, B(51).
    direct[0] = direct[1] = direct[2] = 0;
    direct[3] = 0x50000001;  // DIRECT, one quadword
    u32 *empty_packet = words_at(B(51));
    empty_packet[0] = 0x8000;  // NLOOP 0, EOP
    empty_packet[1] = empty_packet[2] = empty_packet[3] = 0;
    pair_after = c.ender;
    pairs_left = 1;
    dma_set_end_hook_for_tests(start_pair);
    if (c.ender == 2)
      start_normal(2, B(7), 1);
    else
      start_vif1();
    // A transfer started during a pass may be left for a later one, so a single poll need not run
    // all three.
    for (int pass = 0; pass < 3; ++pass) dmac_poll();
    dma_set_end_hook_for_tests(nullptr);
    EXPECT_EQ(tapped_paths, c.paths);
    EXPECT_EQ(pairs_left, 0);
    EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[1]) & CHCR_STR, 0u);
    EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2]) & CHCR_STR, 0u);
  }
}

TEST_F(Dma, DrawTracingLogsEachStartedTransfer) {
  struct Case {
    int chan;
    u32 chcr, madr, qwc, tadr;
    const char *line;
  };
  // The QWC of 0 on channels 1 and 2 makes these starts send no data, and the line is still
  // expected.
  static const Case cases[] = {
      {2, CHCR_STR | CHCR_DIR, B(7), 0, 0, "dma ch2 chcr 00000101 madr 00200070 qwc 0 tadr 00000000"},
      {1, CHCR_STR | CHCR_DIR, B(9), 0, B(3), "dma ch1 chcr 00000101 madr 00200090 qwc 0 tadr 00200030"},
      {0, CHCR_STR, B(1), 2, 0, "dma ch0 chcr 00000100 madr 00200010 qwc 2 tadr 00000000"},
  };
  for (const Case &c : cases) {
    SetUp();
    const u32 base = DMA_CHAN_BASE[c.chan];
    for (int traced : {0, 1}) {
      gs_trace_draws.store(traced);
      // Written anew in each round, because the poll of the round before has ended the transfer
      // and cleared STR.
      dma_reg_write(base + DMA_MADR, c.madr);
      dma_reg_write(base + DMA_QWC, c.qwc);
      dma_reg_write(base + DMA_TADR, c.tadr);
      dma_reg_write(base, c.chcr);
      zt::StderrCapture cap;
      dmac_poll();
      const std::string err = cap.take();
      EXPECT_EQ(err.find(c.line) != std::string::npos, traced == 1) << c.line << "\n" << err;
    }
    // The switch is global, and left on it would add trace lines to later tests.
    gs_trace_draws.store(0);
  }
}

// Channels 1, 2 and 8 are absent here because they move data and have tests of their own.
TEST_F(Dma, ChannelsWithoutDataFinishAtTheNextPoll) {
  static const int chans[] = {0, 3, 4, 5, 6, 7, 9};
  for (int c : chans) {
    SetUp();
    const u32 from = vif_hist_n;
    dma_reg_write(DMA_CHAN_BASE[c] + DMA_QWC, 4);
    dma_reg_write(DMA_CHAN_BASE[c] + DMA_MADR, B(1));
    // The mode and the 0x30 are set so that the check below can tell clearing STR from clearing
    // the whole register.
    dma_reg_write(DMA_CHAN_BASE[c], CHCR_STR | 1u << CHCR_MODE_SHIFT | 0x30);
    dmac_poll();
    EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[c]), (u32)(1u << CHCR_MODE_SHIFT | 0x30)) << c;  // only STR cleared
    EXPECT_EQ(dma_reg_read(D_STAT), 1u << c) << c;
    EXPECT_TRUE(tapped.empty()) << c;
    EXPECT_EQ(vif_hist_n, from) << c;
  }
}

TEST_F(Dma, ScratchpadCopyWrapsItsSource) {
  const u32 base = DMA_CHAN_BASE[8];
  // The scratchpad ends at 0x4000, so the three quadwords are read from 0x3FE0, 0x3FF0 and then 0.
  // SADR ends at 0x10, while MADR runs straight on to B(203).
  dma_reg_write(base + DMA_SADR, 0x3FE0);
  dma_reg_write(base + DMA_MADR, B(200));
  dma_reg_write(base + DMA_QWC, 3);
  dma_reg_write(base, CHCR_STR);
  dmac_poll();
  EXPECT_EQ(words_at(B(200))[0], data_word(SPR + 0x3FE0, 0));
  EXPECT_EQ(words_at(B(201))[3], data_word(SPR + 0x3FF0, 3));
  EXPECT_EQ(words_at(B(202))[1], data_word(SPR, 1));
  // The quadword after the copy still holds its own mark, so no fourth one was written.
  EXPECT_EQ(words_at(B(203))[0], data_word(B(203), 0));
  EXPECT_EQ(dma_reg_read(base + DMA_MADR), B(203));
  EXPECT_EQ(dma_reg_read(base + DMA_SADR), 0x10u);
  EXPECT_EQ(dma_reg_read(base + DMA_QWC), 0u);
  EXPECT_EQ(dma_reg_read(base) & CHCR_STR, 0u);
  EXPECT_EQ(dma_reg_read(D_STAT), 1u << 8);
}

TEST_F(Dma, RingDrainSendsOnlyWhatTheScratchpadChannelWrote) {
  const u32 ring = B(300), spr8 = DMA_CHAN_BASE[8], gif = DMA_CHAN_BASE[2];
  // The value 3 in this field makes channel 2 the one that drains the ring.
  dma_reg_write(D_CTRL, 3u << 2);
  dma_reg_write(D_RBOR, ring);
  // RBSR holds the ring size less one quadword, as a mask: 0x40 - 0x10 = 0x30.
  dma_reg_write(D_RBSR, 0x30);  // four quadwords
  // The drain's TADR and the copy's MADR start at the same address, which means the ring is empty.
  // The drain may read up to MADR and no further.
  dma_reg_write(gif + DMA_TADR, ring);
  dma_reg_write(gif, CHCR_STR | 1u << CHCR_MODE_SHIFT | CHCR_DIR);
  dma_reg_write(spr8 + DMA_MADR, ring);
  // Scratchpad: cnt 2 with its data, then cnt 1 with its data.
  put_tag({SPR, DMA_ID_CNT, 2, 0});
  // The first tag and its two quadwords take 0x00 to 0x2F, so the second tag follows at 0x30.
  put_tag({SPR + 0x30, DMA_ID_CNT, 1, 0});

  dma_reg_write(spr8 + DMA_SADR, 0);
  // Three quadwords are one tag and its two data quadwords, which moves MADR on by 0x30.
  dma_reg_write(spr8 + DMA_QWC, 3);
  dma_reg_write(spr8, CHCR_STR);
  dmac_poll();  // the GIF channel comes before the copy in the poll order
  EXPECT_TRUE(tapped.empty());
  EXPECT_EQ(dma_reg_read(spr8 + DMA_MADR), ring + 0x30);
  dmac_poll();
  // The copied words still carry the marks of their scratchpad source, so the expected list names
  // scratchpad addresses although the data was read from the ring. The tags themselves are not
  // sent.
  EXPECT_EQ(tapped, expected_words({D(SPR + 0x10), D(SPR + 0x20)}, false));
  EXPECT_EQ(tapped_paths.size(), 2u);  // one quadword per call
  EXPECT_EQ(dma_reg_read(gif + DMA_TADR), ring + 0x30);
  dmac_poll();
  EXPECT_EQ(tapped.size(), 8u);  // nothing new

  tapped.clear();
  dma_reg_write(spr8 + DMA_SADR, 0x30);
  // The tag fills the ring's last quadword at 0x30 and its data wraps to offset 0, so both MADR
  // and TADR end at ring + 0x10.
  dma_reg_write(spr8 + DMA_QWC, 2);
  dma_reg_write(spr8, CHCR_STR);
  dmac_poll();
  EXPECT_EQ(dma_reg_read(spr8 + DMA_MADR), ring + 0x10);  // wrapped in the ring
  dmac_poll();
  EXPECT_EQ(tapped, expected_words({D(SPR + 0x40)}, false));
  EXPECT_EQ(dma_reg_read(gif + DMA_TADR), ring + 0x10);
  // Reaching MADR pauses the drain without ending it: STR stays set and no end bit is raised, so
  // later copies are still picked up.
  EXPECT_NE(dma_reg_read(gif) & CHCR_STR, 0u);  // the GIF channel stays busy
  EXPECT_EQ(dma_reg_read(D_STAT) & 1u << 2, 0u);
}

TEST_F(Dma, RingDrainFollowsRefTagsOutsideTheRing) {
  const u32 ring = B(300);
  put_tag({ring, DMA_ID_REF, 2, B(40)});
  put_tag({ring + 0x10, DMA_ID_REFE, 1, B(60)});
  put_tag({ring + 0x20, DMA_ID_CNT, 1, 0});
  // The drain runs from the ring's start up to ring + 0x30. REF hands B(40) and B(41), REFE hands
  // B(60) and stops, so the CNT tag is not followed though it lies before the limit.
  pc_gs_mfifo(ring, 0x40, ring, ring + 0x30);
  EXPECT_EQ(tapped, expected_words({D(B(40)), D(B(41)), D(B(60))}, false));
}

TEST_F(Dma, AChainThatNeverEndsStopsAfterAMillionTags) {
  // The tag jumps to itself and carries no data, so the walk does nothing but count tags.
  put_tag({B(0), DMA_ID_NEXT, 0, B(0)});
  zt::StderrCapture cap;
  run_chain(2, B(0), false);
  const std::string err = cap.take();
  EXPECT_NE(err.find("[pc] DMA ch2: chain from 0x00200000 passed 20000 tags; first tags:\n"), std::string::npos);
  EXPECT_NE(err.find("[pc]   tag at 0x00200000: 20000000 00200000 (id 2 qwc 0)\n"), std::string::npos);
  EXPECT_NE(err.find("[pc] DMA ch2: chain does not end (tag at 0x00200000)\n"), std::string::npos);
  // Giving up must still release the channel, or the next start would find it busy.
  EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2]) & CHCR_STR, 0u);
}

TEST_F(Dma, DataRunningOutOfTheWindowsReadsZeros) {
  put_tag({B(0), DMA_ID_REF, 2, 0x01FFFFF0});  // the last quadword of RAM and one past it
  put_tag({B(1), DMA_ID_END, 0, 0});
  zt::StderrCapture cap;
  run_chain(2, B(0), false);
  // Both quadwords are still handed over, as eight zero words: the receiver gets the length it was
  // promised.
  EXPECT_EQ(tapped, std::vector<u32>(8, 0));
  EXPECT_NE(cap.take().find("run outside the console memory"), std::string::npos);
}

// A static packet of the program itself, sent by reference as game code
// sends its static packets: three NOPs, an UNPACK V4-32 of one vector to VU1
// quadword 5, and the vector.
alignas(16) const u32 program_packet[8] = {0, 0, 0, 0x6C010005u, 0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};

TEST_F(Dma, ReferencesIntoTheProgramImageAreSentAndOthersReadAsZeros) {
  const u32 want[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
  memset(vu1_mem, 0, sizeof vu1_mem);
  // A tag holds a 32-bit address, so this works only while the program image lies low enough for
  // the cast to keep the whole pointer.
  put_tag({B(0), DMA_ID_REF, 2, (u32)(uintptr_t)program_packet});
  put_tag({B(1), DMA_ID_END, 0, 0});
  {
    zt::StderrCapture cap;
    run_chain(1, B(0), false);
    EXPECT_EQ(cap.take().find("run outside the console memory"), std::string::npos);
  }
  EXPECT_EQ(memcmp(vu1_mem[5].w, want, sizeof want), 0);

  // The same packet in other host memory is neither console memory nor
  // program. The page is placed here, not taken from the heap: an allocator
  // may hand out addresses with bit 31 set, which DMA reads as scratchpad.
  void *page = MAP_FAILED;
  // The addresses fit in 32 bits with bit 31 clear. If one is already in use the mapping fails
  // there and the next is tried.
  for (uintptr_t want : {0x4F000000u, 0x5F000000u, 0x6F000000u}) {
    page = mmap((void *)want, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (page == (void *)want) break;
    if (page != MAP_FAILED) munmap(page, 4096);  // a kernel that took the address as a hint
    page = MAP_FAILED;
  }
  ASSERT_NE(page, MAP_FAILED) << "no free page at the addresses tried";
  u32 *copy = (u32 *)page;
  memcpy(copy, program_packet, sizeof program_packet);
  // The first half left the vector in quadword 5, which would hide whether this transfer wrote it.
  memset(vu1_mem, 0, sizeof vu1_mem);
  put_tag({B(0), DMA_ID_REF, 2, (u32)(uintptr_t)copy});
  zt::StderrCapture cap;
  run_chain(1, B(0), false);
  char line[96];
  snprintf(line, sizeof line, "[pc] DMA: 2 quadwords at 0x%08x run outside the console memory: reading zeros\n",
           (u32)(uintptr_t)copy);
  EXPECT_NE(cap.take().find(line), std::string::npos);
  const u32 zero[4] = {0, 0, 0, 0};
  // The zeros read in place of the packet are NOPs to VIF1, so no UNPACK runs and VU1 memory stays
  // as cleared.
  EXPECT_EQ(memcmp(vu1_mem[5].w, zero, sizeof zero), 0);
  munmap(page, 4096);
}

TEST_F(Dma, AddressTranslation) {
  struct Case {
    u32 console;
    uintptr_t host;  // 0: the zero block
  };
  // Bit 31 selects the scratchpad and the offset wraps at 16 KB, so 0x8000C010 becomes 0x70000010.
  // The low four bits are dropped, as in 0x80001234 to 0x70001230. The uncached view 0x20300010
  // loses its top bits, but 0x2E300010 stays as it is.
  static const Case cases[] = {
      {0x80001234, 0x70001230}, {0x8000C010, 0x70000010}, {0x20300010, 0x00300010}, {0x2E300010, 0x2E300010},
      {0x00300018, 0x00300010}, {0x11004000, 0x11004000}, {0x00080000, 0},          {0x000FFFF0, 0},
  };
  zt::StderrCapture cap;
  const void *zero = nullptr;
  for (const Case &c : cases) {
    const void *p = dma_ptr(c.console);
    if (c.host) {
      EXPECT_EQ((uintptr_t)p, c.host) << std::hex << c.console;
    } else {
      // Kernel addresses share one block of zeros, so the second must give the same pointer as the
      // first.
      if (!zero) zero = p;
      EXPECT_EQ(p, zero);
      EXPECT_EQ(((const u32 *)p)[0], 0u);
    }
  }
  const std::string err = cap.take();
  EXPECT_NE(err.find("DMA: packet points at 0x00080000 (PS2 kernel RAM, not mapped on the PC): reading zeros"),
            std::string::npos)
      << err;
}

long ms_since(const timespec &t0) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s is 1000 - 800 = 200
  // ms.
  return (t.tv_sec - t0.tv_sec) * 1000 + (t.tv_nsec - t0.tv_nsec) / 1000000;
}

// Ends a transfer after 30 ms by clearing STR in the CHCR whose address it is given, without any
// poll.
void *clear_str_later(void *arg) {
  usleep(30000);
  u32 addr = (u32)(uintptr_t)arg;
  dma_reg_write(addr, dma_reg_read(addr) & ~CHCR_STR);
  return nullptr;
}

TEST_F(Dma, GifNormalStartWritesTheRegisters) {
  struct Case {
    u32 addr, madr;
  };
  // The uncached bit is dropped, and a scratchpad address is turned into the form with bit 31 that
  // DMA expects.
  static const Case cases[] = {{0x00345670, 0x00345670}, {0x20345670, 0x00345670}, {0x70000100, 0x80000100}};
  for (const Case &c : cases) {
    EXPECT_EQ(gif_dma_normal(c.addr, 7), 0);
    EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2] + DMA_QWC), 7u);
    EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2] + DMA_MADR), c.madr);
    EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2]), 0x101u);
    // No poll runs here, so STR is cleared by hand; otherwise the next start would wait for this
    // one.
    dma_reg_write(DMA_CHAN_BASE[2], 0);
  }
}

TEST_F(Dma, GifNormalStartWaitsForARunningTransfer) {
  const u32 gif = DMA_CHAN_BASE[2];
  dma_reg_write(gif + DMA_QWC, 3);
  // 0x105 is a running chain transfer, so it differs from the 0x101 that the new normal start
  // writes.
  dma_reg_write(gif, 0x105);
  pthread_t th;
  timespec t0;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pthread_create(&th, nullptr, clear_str_later, (void *)(uintptr_t)gif);
  EXPECT_EQ(dma_gif_start(B(1), 9, 5000), 0);
  EXPECT_GE(ms_since(t0), 25);
  pthread_join(th, nullptr);
  EXPECT_EQ(dma_reg_read(gif + DMA_QWC), 9u);
  EXPECT_EQ(dma_reg_read(gif), 0x101u);
}

TEST_F(Dma, GifNormalStartNeverOverwritesAStuckTransfer) {
  const u32 gif = DMA_CHAN_BASE[2];
  dma_reg_write(gif + DMA_QWC, 3);
  dma_reg_write(gif + DMA_MADR, B(4));
  dma_reg_write(gif, 0x105);
  zt::StderrCapture cap;
  // Nothing clears STR this time, so the wait gives up after 100 ms. The new transfer is dropped
  // and the registers of the old one stay untouched.
  EXPECT_EQ(dma_gif_start(B(1), 9, 100), -1);
  EXPECT_NE(cap.take().find("new transfer of 9 quadwords at 0x00200010 dropped"), std::string::npos);
  EXPECT_EQ(dma_reg_read(gif + DMA_QWC), 3u);
  EXPECT_EQ(dma_reg_read(gif + DMA_MADR), B(4));
  EXPECT_EQ(dma_reg_read(gif), 0x105u);
}

// Handed to the waiting thread, which fills in idle and ms; the test reads them after the join.
struct EndWait {
  int chan;
  bool idle = false;
  long ms = 0;
};

void *wait_for_end(void *arg) {
  EndWait *w = (EndWait *)arg;
  timespec t0;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  // The two calls report success differently: pc_dma_quiesce returns 0, while pc_dma_wait_channel
  // returns true.
  w->idle = w->chan < 0 ? pc_dma_quiesce() == 0 : pc_dma_wait_channel(w->chan, 60000);
  w->ms = ms_since(t0);
  return nullptr;
}

// A wait sleeps on the transfer's end: it is woken by the poll that ends it,
// and between its first look and that wake-up it looks at the registers
// only at its sleep slices (2 ms), not in a loop of its own.
TEST_F(Dma, WaitsSleepUntilThePollEndsTheTransfer) {
  struct Case {
    const char *name;
    int chan;  // -1: sceGsSyncPath's wait on VIF1 and GIF
  };
  const Case cases[] = {{"GIF channel", 2}, {"VIF1 channel", 1}, {"both paths", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The wait on both paths is tried with the GIF channel as the busy one.
    const u32 base = DMA_CHAN_BASE[c.chan < 0 ? 2 : c.chan];
    // With no quadwords to move, the transfer stays open until the test polls and then ends in
    // that poll.
    dma_reg_write(base + DMA_QWC, 0);
    dma_reg_write(base, CHCR_STR | CHCR_DIR);
    EndWait w{c.chan};
    const u32 looks0 = dma_wait_looks_for_tests();
    pthread_t th;
    pthread_create(&th, nullptr, wait_for_end, &w);
    while (dma_waiters_for_tests() == 0) usleep(1000);
    // Starts once the waiter has registered, and the waiter took its start time before that, so
    // its measured wait covers these 40 ms.
    usleep(40000);
    EXPECT_EQ(dma_reg_read(base) & CHCR_STR, (u32)CHCR_STR) << "nothing else ends it";
    dmac_poll();
    pthread_join(th, nullptr);
    EXPECT_TRUE(w.idle);
    EXPECT_GE(w.ms, 40);
    // One look for each 2 ms slice plus three: a wait of 40 ms may look 23 times at most.
    EXPECT_LE(dma_wait_looks_for_tests() - looks0, 3u + (u32)w.ms / 2) << "the wait polled instead of sleeping";
    EXPECT_EQ(dma_waiters_for_tests(), 0u);
  }
}

TEST_F(Dma, QuiesceWaitsUntilVif1AndGifAreIdle) {
  // With both channels idle it returns success straight away; the second call below has to wait
  // for VIF1.
  EXPECT_EQ(pc_dma_quiesce(), 0);
  const u32 vif1 = DMA_CHAN_BASE[1];
  dma_reg_write(vif1, CHCR_STR);
  pthread_t th;
  timespec t0;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pthread_create(&th, nullptr, clear_str_later, (void *)(uintptr_t)vif1);
  EXPECT_EQ(pc_dma_quiesce(), 0);
  EXPECT_GE(ms_since(t0), 25);
  pthread_join(th, nullptr);
}

}  // namespace
