// The draw-list flush: the order it draws groups and windows in, read from
// the chain it writes (each fixture part's vertex data has its own address,
// so its REF marks where the part is drawn), the GS state lists around
// them, the alpha sort's key order, render cancel and a full packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/nml_vu1.h"
#include "support/vif_chain.h"

namespace {

using namespace nml;
using zt::VifEvent;

// Fixed addresses in console memory. The models lie STRIDE bytes apart, which gives each its own
// vertex address, and the direct-send blocks start well above them.
constexpr u32 MODEL_AT = 0x00400000;
constexpr u32 STRIDE = 0x4000;
constexpr u32 DATA_AT = 0x00600000;

// Chain tags hold 32-bit addresses, so pointers are narrowed to that width before they are
// compared with an event's address.
u32 addr(const void *p) { return (u32)(uintptr_t)p; }
u32 vertex_of(const LexPart *p) { return addr(p) + (u32)p->vertex_offset; }

class NmlFlush : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_vu1_fill();
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  }
  // Model k of one part with the given material flags, entered.
  LexModel *enter(u32 material = 0, int k = 0) {
    zt::LexModelDesc d = zt::rigid_model(1);
    d.parts[0].material_flags = material;
    LexModel *m = (LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + STRIDE * (u32)k, d).model;
    // The entry takes up the draw state set so far, and most settings last for one entry only.
    // Setters meant for a model must therefore come before enter(), and the next model starts from
    // the defaults again.
    nmlModelEntry(m);
    return m;
  }
  // At the camera's eye: the sort key is the sort offset alone.
  LexModel *enter_keyed(f32 key, int k) {
    ZglMatrix place;
    zglMatrixUnit(&place);
    // Row 3 is the translation. The fixture's camera is also at z = 20, so the distance is 0 and
    // adds nothing to the key.
    place.m[3][2] = 20.0f;
    nmlModelSetPlace(&place);
    nmlModelSetSortOffset(key);
    return enter(LEX_MAT_TRANSPARENT, k);
  }
  std::vector<VifEvent> flush() {
    // The chain has to be terminated before it is walked from start to pos. A test that flushes a
    // second time calls zglPacketInit first, since the walk would otherwise begin with the events
    // of the earlier frame.
    nmlModelFlush();
    ZglPacket *p = zglPacketGetCurrent();
    sceVif1PkTerminate(&p->pk);
    return zt::vif_chain_events(p->pk.start, p->pk.pos);
  }
  sCamera *cam = nullptr;
};

// Where each model's part is drawn: the indexes of its data's REFs. A
// second half (front faces after back faces: only codes in between) is the
// same draw.
std::vector<size_t> drawn_at(const std::vector<VifEvent> &ev, const LexModel *m) {
  std::vector<size_t> at;
  const u32 data = vertex_of(lex_part(m, 0));
  size_t last = 0;
  for (size_t i = 0; i < ev.size(); ++i) {
    if (ev[i].kind != VifEvent::REF || ev[i].addr != data) continue;
    // A REF counts as a second half only if every event since the previous one is a plain code. An
    // upload in between means new state was sent, so the part is being drawn again, for instance
    // in another window.
    bool half = !at.empty();
    for (size_t k = last + 1; half && k < i; ++k) half = ev[k].kind == VifEvent::CODE;
    if (!half) at.push_back(i);
    last = i;
  }
  return at;
}

// The order in which the models' parts are drawn (each once).
std::vector<const LexModel *> draw_order(const std::vector<VifEvent> &ev, const std::vector<const LexModel *> &ms) {
  std::vector<std::pair<size_t, const LexModel *>> seen;
  for (const LexModel *m : ms)
    for (size_t i : drawn_at(ev, m)) seen.push_back({i, m});
  // Each pair starts with the event index, so sorting the pairs gives the order in the chain. A
  // model drawn twice appears twice, which makes an unexpected repeat fail the comparison.
  std::sort(seen.begin(), seen.end());
  std::vector<const LexModel *> out;
  for (auto &s : seen) out.push_back(s.second);
  return out;
}

using Pairs = std::vector<std::pair<u32, u64>>;
// The indexes of GS lists (uploads at 981) equal to `want`.
std::vector<size_t> lists_at(const std::vector<VifEvent> &ev, const Pairs &want) {
  std::vector<size_t> at;
  for (size_t i = 0; i < ev.size(); ++i)
    if (ev[i].kind == VifEvent::UPLOAD && ev[i].addr == NML_VU1_GS_LIST && zt::vif_gs_list(ev[i]) == want)
      at.push_back(i);
  return at;
}

// The upper half is the write mask: a bit set there is left untouched in the frame buffer, so 0
// writes everything and 0x80000000 spares the top alpha bit.
u64 frame(u32 mask) { return (u64)(112 | 8u << 16) | (u64)mask << 32; }  // draw buffer 112, 512 wide
// Here the mask is a single bit: 0 writes depth and 1 leaves the depth buffer as it is.
u64 zbuf(u32 mask) { return (u64)(0 | 1u << 24) | (u64)mask << 32; }

TEST_F(NmlFlush, AlphaGroupsDrawFarthestFirstAndTiesKeepTheirOrder) {
  // Keys 100, 400 and 100 have to come out as b, a, c. A sort that did not keep equal keys in
  // entry order could swap a and c, which would show as flicker between equally distant models.
  LexModel *a = enter_keyed(100.0f, 0);
  LexModel *b = enter_keyed(400.0f, 1);
  LexModel *c = enter_keyed(100.0f, 2);
  const auto ev = flush();
  EXPECT_EQ(draw_order(ev, {a, b, c}), (std::vector<const LexModel *>{b, a, c}));
  EXPECT_EQ(s_nModel, 0) << "the list is emptied";
  EXPECT_EQ(s_nPacketSignal, 1);
}

TEST_F(NmlFlush, KeysCompareAsTheConsoleCompares) {
  // Keys as bit patterns, entered in this order.
  const u32 keys[] = {0x3F800000,   // 1.0
                      0x00000001,   // a denormal: 0
                      0xC0A00000,   // -5.0
                      0x7FC00001,   // not a number: above everything
                      0x80000000,   // -0: 0, after the denormal
                      0x7F800000,   // all-ones exponent
                      0x7F7FFFFF};  // the largest finite
  std::vector<const LexModel *> models;
  for (int k = 0; k < 7; ++k) models.push_back(enter_keyed(1.0f, k));
  // The patterns go straight into the sorted groups, because the arithmetic of an entry could
  // change a denormal or a NaN on the way. Each model has one part and so makes one group, which
  // lets index k serve for both.
  for (int k = 0; k < 7; ++k) s_aAlphaGroup[k].key = pc_bits_f32(keys[k]);
  zt::StderrCapture cap;
  const auto ev = flush();
  const std::string log = cap.take();
  // From the largest key down: NaN, all-ones exponent, largest finite, 1.0, then the denormal and
  // -0 as equal zeros in entry order, and -5.0 last. An ordinary float comparison would be false
  // both ways for the NaN and leave the sort without a consistent order.
  const std::vector<const LexModel *> want = {models[3], models[5], models[6], models[0],
                                              models[1], models[4], models[2]};
  EXPECT_EQ(draw_order(ev, models), want);
  EXPECT_NE(log.find("[pc] AlphaGroupSort: NaN sort distance (group 3 of 7)\n"), std::string::npos) << log;

  // Once per run.
  zglPacketInit();
  enter_keyed(1.0f, 0);
  enter_keyed(1.0f, 1);
  s_aAlphaGroup[1].key = pc_bits_f32(0x7FC00000);
  zt::StderrCapture again;
  flush();
  EXPECT_EQ(again.take().find("AlphaGroupSort"), std::string::npos);
}

TEST_F(NmlFlush, EffectWriteDecidesWhereTheEffectsDraw) {
  // The list that opens the effects: depth written, the depth test on and no frame mask. lists_at
  // wants the same pairs in the same order, so this identifies the spot where the effects begin.
  const Pairs effects = {{0x4E, zbuf(0)}, {0x47, 0x50000}, {0x4C, frame(0)}};
  for (s32 write = 0; write <= 2; ++write) {
    // The reset gives each switch value an empty packet and fresh state, and that takes the camera
    // away too, so it is set up again as in SetUp.
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_vu1_fill();
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
    nmlModelSetEffectWrite(write);
    LexModel *opaque = enter(0, 0);
    LexModel *alpha = enter(LEX_MAT_TRANSPARENT, 1);
    const auto ev = flush();
    const auto fx = lists_at(ev, effects);
    const size_t o = drawn_at(ev, opaque).at(0), a = drawn_at(ev, alpha).at(0);
    if (write == 2) {
      EXPECT_TRUE(fx.empty()) << "never";
      continue;
    }
    ASSERT_EQ(fx.size(), 1u) << write;
    if (write == 0) {
      EXPECT_GT(fx[0], o) << "after the opaque models";
      EXPECT_LT(fx[0], a) << "before the transparent ones";
    } else {
      EXPECT_GT(fx[0], a) << "after all of window 0";
    }
  }
}

TEST_F(NmlFlush, SubWindowsDrawByTheirSwitch) {
  zt::nml_rig_camera(1, {0, 0, 30, 1});
  struct Case {
    s32 sw;
    bool a_in_1, b_in_1;
  };
  // Switch 1 draws only the window's own models in it, 2 only those of window 0, and 3 both. Model
  // a belongs to window 0 and model b to window 1.
  static const Case cases[] = {{1, false, true}, {2, true, false}, {3, true, true}};
  for (const Case &c : cases) {
    LexModel *a = enter(0, 0);
    nmlModelSetWindow(1);
    LexModel *b = enter(0, 1);
    nmlModelUseSubWindow(1, c.sw);
    const auto ev = flush();
    // Window 1 begins by clearing its area: the frame's only wide list (eight pairs at 732).
    size_t w1 = ev.size();
    for (size_t i = 0; i < ev.size() && w1 == ev.size(); ++i)
      if (ev[i].kind == VifEvent::UPLOAD && ev[i].addr == NML_VU1_GS_WIDE && zt::vif_gs_list(ev[i]).size() == 8)
        w1 = i;
    // w1 still equals the event count if no clear was found; without this check the comparisons
    // below would pass or fail for the wrong reason.
    ASSERT_LT(w1, ev.size());
    const auto at_a = drawn_at(ev, a), at_b = drawn_at(ev, b);
    ASSERT_FALSE(at_a.empty());
    EXPECT_LT(at_a[0], w1) << "window 0 draws its own model";
    EXPECT_EQ(std::count_if(at_a.begin(), at_a.end(), [&](size_t i) { return i > w1; }), c.a_in_1 ? 1 : 0) << c.sw;
    // Whatever the switch, a model of window 1 must not show up in window 0.
    EXPECT_EQ(std::count_if(at_b.begin(), at_b.end(), [&](size_t i) { return i < w1; }), 0) << c.sw;
    EXPECT_EQ(at_b.size(), c.b_in_1 ? 1u : 0u) << c.sw;
    zglPacketInit();
  }
}

TEST_F(NmlFlush, StencilModelsWriteTheTopAlphaBitOthersMaskIt) {
  // The setting lasts for one entry, so only the first of the two models is a stencil model.
  nmlModelSetStencil(1);
  enter(0, 0);
  enter(0, 1);
  auto group_state = [](const std::vector<VifEvent> &ev) {
    std::vector<std::pair<u64, u64>> out;  // {FRAME_1, FBA_1} of each opaque group's set-up
    for (const VifEvent &e : ev) {
      const Pairs p = zt::vif_gs_list(e);
      // The group set-up is recognised by its shape: four pairs, of which the first two are
      // FRAME_1 (0x4C) and FBA_1 (0x4A).
      if (p.size() == 4 && p[0].first == 0x4C && p[1].first == 0x4A) out.push_back({p[0].second, p[1].second});
    }
    return out;
  };
  auto st = group_state(flush());
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0], (std::pair<u64, u64>{frame(0), 1})) << "stencil: no mask, FBA 1";
  EXPECT_EQ(st[1], (std::pair<u64, u64>{frame(0x80000000u), 0})) << "the top alpha bit not written";

  zglPacketInit();
  // The model entered next is again one without stencil, so the missing mask can only come from
  // this flag.
  GameLoopState.flags = 0x1000000;
  enter(0, 1);
  st = group_state(flush());
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].first, frame(0)) << "the field lets every model write it";
}

TEST_F(NmlFlush, DepthPrePassThenMainPassOfATransparentPart) {
  nmlModelSetZwrite(1);
  LexModel *m = enter(LEX_MAT_BOTH_PASSES | LEX_MAT_TRANSPARENT_ONLY, 0);
  (void)m;
  const auto ev = flush();
  std::vector<u32> calls;
  // Code 0x14 is MSCAL, which starts a VU1 program at the address in its low 16 bits, counted in
  // units of 8 bytes; hence the 0x1418 / 8 below. Calls to address 0 are left out.
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::CODE && (e.code >> 24) == 0x14 && (e.code & 0xFFFF)) calls.push_back(e.code & 0xFFFF);
  // Program 2, index 2: the pre-pass's Zbuf entry, then (depth write: one pass) the normal one.
  EXPECT_EQ(calls, (std::vector<u32>{0x1418 / 8, 0x1418 / 8})) << "row 0 and row 3 share the address here";
  // The pre-pass set-up writes Z, the main pass's does not.
  EXPECT_EQ(lists_at(ev, {{0x4E, zbuf(0)},
                          {0x42, 0x68},
                          {0x4C, frame(0x80000000u)},
                          {0x4D, frame(0x80000000u)},
                          {0x4A, 0},
                          {0x4B, 0}})
                .size(),
            1u);
  EXPECT_EQ(lists_at(ev, {{0x4E, zbuf(1)}, {0x47, 0x50000}, {0x4C, frame(0x80000000u)}, {0x4D, frame(0x80000000u)},
                          {0x4A, 0}, {0x4B, 0}})
                .size(),
            1u);
}

TEST_F(NmlFlush, DirectSendsAtTheirPasses) {
  zt::nml_rig_camera(1, {0, 0, 30, 1});
  nmlModelUseSubWindow(1, 1);
  LexModel *opaque = enter(0, 0);
  LexModel *alpha = enter(LEX_MAT_TRANSPARENT, 1);
  u32 *data = (u32 *)(uintptr_t)DATA_AT;
  std::vector<u32> where;  // the data address each kind's block is sent from
  for (s32 kind = 1; kind <= 12; ++kind) {
    // The blocks are 256 bytes apart, so the even kinds, which are sent from where they lie, can
    // be told apart by address.
    u32 *block = data + 64 * kind;
    block[0] = (u32)kind;
    // The address is read back from the queue because the odd kinds are copied, and their REF
    // points at the copy and not at the block passed in.
    nmlModelDirectSend(kind, block, 1);
    where.push_back(addr(s_aDirect[s_nDirect - 1].data));
  }
  const auto ev = flush();
  auto ref_at = [&](s32 kind) {
    for (size_t i = 0; i < ev.size(); ++i)
      if (ev[i].kind == VifEvent::REF && ev[i].addr == where[kind - 1]) return (long)i;
    // -1 means the block was never sent. It also sorts before any real index, so a missing block
    // fails the "after" comparisons.
    return -1L;
  };
  const long o = (long)drawn_at(ev, opaque).at(0), a = (long)drawn_at(ev, alpha).at(0);
  for (s32 kind : {1, 2}) {
    EXPECT_GT(ref_at(kind), o) << kind;
    EXPECT_LT(ref_at(kind), a) << kind << ": pass 1 with the opaque models";
  }
  for (s32 kind : {3, 4, 5, 6}) EXPECT_GT(ref_at(kind), a) << kind << ": after the transparent ones";
  EXPECT_LT(ref_at(3), ref_at(5)) << "in the order queued";
  EXPECT_LT(ref_at(4), ref_at(5));
  EXPECT_GT(ref_at(7), ref_at(6)) << "pass 4 in window 1";
  EXPECT_GT(ref_at(8), ref_at(7));
  for (s32 kind = 9; kind <= 12; ++kind) EXPECT_EQ(ref_at(kind), -1) << kind << ": windows 2 and 3 are off";
}

TEST_F(NmlFlush, LastBlocksDrawAfterEveryOtherTransparentGroup) {
  zt::LexModelDesc d = zt::rigid_model(2);
  for (auto &p : d.parts) p.material_flags = LEX_MAT_MAP | LEX_MAT_TRANSPARENT;
  LexModel *map = (LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + 8 * STRIDE, d).model;
  // Part 0 is named as a last part before the map is entered. Part 1 has the same material and
  // stays an ordinary transparent group, which gives the test something of the same model to
  // compare with.
  nmlModelSetMapLastEntry(map, 0);
  nmlModelEntry(map);
  LexModel *near = enter_keyed(1.0f, 1);
  const auto ev = flush();
  size_t last = 0, map_part1 = 0, model = drawn_at(ev, near).at(0);
  for (size_t i = 0; i < ev.size(); ++i) {
    if (ev[i].kind != VifEvent::REF) continue;
    if (ev[i].addr == vertex_of(lex_part(map, 0))) last = i;
    if (ev[i].addr == vertex_of(lex_part(map, 1))) map_part1 = i;
  }
  // Index 0 doubles as "not found" here, so both map parts are checked for it before their order
  // means anything.
  ASSERT_NE(last, 0u);
  EXPECT_GT(map_part1, 0u);
  EXPECT_GT(last, model) << "after the nearest group too";
  EXPECT_GT(last, map_part1);
}

TEST_F(NmlFlush, RenderCancelDrawsNoModelsAndCountsDown) {
  LexModel *m = enter(0, 0);
  // Set directly to two frames. A flush draws nothing while the count is above 0 and takes one
  // off, so the third flush is the first to draw. The list is emptied each time, so the model has
  // to be entered again.
  s_nRenderCancel = 2;
  auto ev = flush();
  EXPECT_TRUE(drawn_at(ev, m).empty());
  EXPECT_EQ(nmlModelGetRenderCancel(), 1);
  EXPECT_EQ(s_nRenderCancel, 1);
  zglPacketInit();
  enter(0, 0);
  ev = flush();
  EXPECT_TRUE(drawn_at(ev, m).empty());
  EXPECT_EQ(s_nRenderCancel, 0);
  zglPacketInit();
  enter(0, 0);
  ev = flush();
  EXPECT_EQ(drawn_at(ev, m).size(), 1u);
  EXPECT_EQ(nmlModelGetRenderCancel(), 0);
}

TEST_F(NmlFlush, AFullPacketStopsDrawingButEndsTheFrame) {
  LexModel *m = enter(0, 0);
  zt::nml_rig_camera(1, {0, 0, 30, 1});
  nmlModelUseSubWindow(1, 3);
  ZglPacket *p = zglPacketGetCurrent();
  // The packet fills from both ends: the chain grows up from start to pos, and the attribute area
  // grows down from end to attr. The space used is the sum of the two.
  const u32 used = (u32)((u8 *)p->pk.pos - (u8 *)p->pk.start) + (u32)((u8 *)p->end - (u8 *)p->attr);
  // Moving attr down by the missing amount brings the total to exactly 0x1F0000 without writing
  // anything.
  p->attr = (u32 *)((u8 *)p->attr - (0x1F0000 - used));  // 2 MiB - 64 KiB used: full from the start
  const auto ev = flush();
  EXPECT_TRUE(drawn_at(ev, m).empty());
  EXPECT_EQ(sRender.packet_full, 1u);
  EXPECT_EQ(s_nModel, 0) << "emptied all the same";
  // The neutral state for the 2D drawing is the last list sent.
  const Pairs neutral = {{0x3F, 0}, {0x08, 0}, {0x4E, zbuf(0)}, {0x47, 0x50000}, {0x42, 0x8000000044ull},
                         {0x4C, frame(0)}};
  const auto at = lists_at(ev, neutral);
  ASSERT_EQ(at.size(), 1u);
  for (size_t i = at[0] + 1; i < ev.size(); ++i)
    EXPECT_FALSE(ev[i].kind == VifEvent::UPLOAD && ev[i].addr == NML_VU1_GS_LIST) << "nothing after it";
  // No screen clear: window 1 was not drawn.
  for (const VifEvent &e : ev) EXPECT_FALSE(e.kind == VifEvent::UPLOAD && e.addr == NML_VU1_GS_WIDE);
}

TEST_F(NmlFlush, AModelOutOfViewDrawsNothing) {
  zt::LexModelDesc s = zt::skinned_model(2, 3);
  s.matrices.resize(10);
  for (auto &mx : s.matrices) zglMatrixUnit(&mx);
  s.parts[0].vertex_words = {1, 2, 3, 4};
  ZglMatrix place;
  zglMatrixUnit(&place);
  // Far to the side of a camera at x = 0. The placement ends with this entry, so the second model
  // stands in view and shows that only the first one was dropped.
  place.m[3][0] = 500.0f;
  nmlModelSetPlace(&place);
  LexModel *m = (LexModel *)(uintptr_t)zt::write_lex(MODEL_AT, s).model;
  nmlModelEntry(m);
  LexModel *seen = enter(0, 1);
  const auto ev = flush();
  EXPECT_TRUE(drawn_at(ev, m).empty());
  EXPECT_EQ(drawn_at(ev, seen).size(), 1u);
}

}  // namespace
