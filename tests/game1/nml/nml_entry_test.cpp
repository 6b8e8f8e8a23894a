// Model entry: which stack and group each visible part lands in, the parent
// link, the reduced entries, the per-part values written into the matrix
// copy, the sort keys and the limits of the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

using namespace nml;

// Models are written at fixed addresses: model k starts at MODEL_AT + k * STRIDE, so model 3 sits
// at 0x00430000. A model larger than STRIDE would run into the next one, and writing slot k again
// replaces what earlier entries of that slot point at.
constexpr u32 MODEL_AT = 0x00400000;
constexpr u32 STRIDE = 0x10000;

// Compares floats by bit pattern, for values whose lowest mantissa bit carries a mark that a
// tolerant comparison would miss.
u32 bits(f32 f) { return pc_f32_bits(f); }

// The entry code keeps its counters, stacks and groups in globals, so each test starts from a
// reset rig. Tests that need a second clean frame repeat the reset and then the camera. Only
// window 0 gets a camera, at z 20, and the refusal tests depend on the other windows having none.
class NmlEntry : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  }
  // Writes model k of a frame (each at its own address) and enters it.
  LexModel *put(const zt::LexModelDesc &d, int k = 0) {
    return (LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + STRIDE * (u32)k, d).model;
  }
  // Place, parent, render level and the other nmlModelSet values must be set before this call: an
  // entry takes them and then resets the draw state, even when it refuses the model. Use put() and
  // nmlModelEntry() separately to enter the same model more than once.
  LexModel *enter(const zt::LexModelDesc &d, int k = 0) {
    LexModel *m = put(d, k);
    nmlModelEntry(m);
    return m;
  }
  // The parts of group g, in drawing order.
  std::vector<const LexPart *> alpha_group(s32 g) {
    // The alpha stack grows down from NML_BLOCKS - 1, so the group's first block has the highest
    // index and the k-th is at first - k. Opaque groups grow upwards and are read at first + k.
    std::vector<const LexPart *> out;
    for (s32 k = 0; k < s_aAlphaGroup[g].count; ++k) out.push_back(s_apBlock[s_aAlphaGroup[g].first - k]);
    return out;
  }
  std::vector<const LexPart *> opaque_group(s32 g) {
    std::vector<const LexPart *> out;
    for (s32 k = 0; k < s_aNonAlphaGroup[g].count; ++k) out.push_back(s_apBlock[s_aNonAlphaGroup[g].first + k]);
    return out;
  }
  sCamera *cam = nullptr;
};

// Builds a rigid model with one part for each flags word, in the same order, so part i carries
// material_flags[i].
zt::LexModelDesc parts_with(std::vector<u32> material_flags) {
  zt::LexModelDesc d = zt::rigid_model((int)material_flags.size());
  for (size_t i = 0; i < material_flags.size(); ++i) d.parts[i].material_flags = material_flags[i];
  return d;
}

TEST_F(NmlEntry, EachPartGoesToTheStacksItsFlagsName) {
  struct Case {
    const char *what;
    u32 material;
    u32 layout_level;  // render-level bits set by the caller
    bool whole;        // nmlModelSetToumei
    // Expected number of blocks in each stack. As the model has a single part, each is 0 or 1 and
    // also equals the expected number of groups.
    s32 opaque, alpha;
  };
  static const Case cases[] = {
      {"plain", 0, 0, false, 1, 0},
      {"transparent", LEX_MAT_TRANSPARENT, 0, false, 0, 1},
      {"both passes", LEX_MAT_BOTH_PASSES, 0, false, 1, 1},
      {"both passes, transparent only", LEX_MAT_BOTH_PASSES | LEX_MAT_TRANSPARENT_ONLY, 0, false, 0, 1},
      {"whole model transparent", 0, 0, true, 0, 1},
      {"near face: transparent parts left out", LEX_MAT_TRANSPARENT, NML_RL_NEAR_FACE, false, 0, 0},
      {"near face: both passes drawn opaque only", LEX_MAT_BOTH_PASSES, NML_RL_NEAR_FACE, false, 1, 0},
      {"near face of a transparent model: still alpha", 0, NML_RL_NEAR_FACE, true, 0, 1},
  };
  for (const Case &c : cases) {
    // Counters add up over entries, so without a reset for each case the later cases would also
    // count the earlier blocks.
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
    nmlModelSetRenderLevel(c.layout_level);
    nmlModelSetToumei(c.whole);
    enter(parts_with({c.material}));
    // Opaque blocks are filed from index 1, so s_nBlocks is one more than the number filed. The
    // alpha counter has no such offset.
    EXPECT_EQ(s_nBlocks - 1, c.opaque) << c.what;
    EXPECT_EQ(s_nBlocksAlpha, c.alpha) << c.what;
    EXPECT_EQ(s_nNonAlphaGroup, c.opaque) << c.what << ": a group only for what was filed";
    EXPECT_EQ(s_nAlphaGroup, c.alpha) << c.what;
  }
  // A listed transparent part: alpha only, its value marked in the matrix copy.
  ASSERT_TRUE(zt::nml_rig_reset());
  cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  nmlModelSetToumeiParts(1, 0.5f);
  enter(parts_with({0, 0}));
  EXPECT_EQ(s_nBlocks - 1, 1);
  EXPECT_EQ(s_nBlocksAlpha, 1);
  EXPECT_EQ(s_apBlock[NML_BLOCKS - 1]->id, 1);
  // The part's transparency goes into the w column of its matrix copy, with the lowest bit set as
  // the mark: 0.5f is 0x3F000000, so 0x3F000001 is expected. Part 0 was not listed and its slot
  // stays zero.
  EXPECT_EQ(bits(s_apModelLayout[0]->matrix_block[1].m[1][3]), bits(0.5f) | 1u);
  EXPECT_EQ(s_apModelLayout[0]->matrix_block[0].m[1][3], 0.0f);
}

TEST_F(NmlEntry, AnAllTransparentModelOpensOneAlphaGroupKeyedByItsDistance) {
  ZglMatrix place;
  zglMatrixUnit(&place);
  place.m[3][0] = 3.0f;
  nmlModelSetPlace(&place);
  nmlModelSetSortOffset(7.0f);
  enter(parts_with({LEX_MAT_TRANSPARENT, LEX_MAT_TRANSPARENT, LEX_MAT_TRANSPARENT}));
  EXPECT_EQ(s_nNonAlphaGroup, 0);
  ASSERT_EQ(s_nAlphaGroup, 1);
  const NmlGroup &g = s_aAlphaGroup[0];
  EXPECT_EQ(g.first, NML_BLOCKS - 1);
  EXPECT_EQ(g.count, 3);
  // The model is at x 3 and the camera at z 20, so the squared distance is 3 * 3 + 20 * 20 = 409,
  // and the offset of 7 makes the key 416.
  EXPECT_FLOAT_EQ(g.key, 9.0f + 400.0f + 7.0f) << "squared distance from the camera plus the offset";
  EXPECT_EQ(g.layout, s_apModelLayout[0]);
  EXPECT_EQ(alpha_group(0)[0]->id, 0) << "drawn in part order";
  EXPECT_EQ(alpha_group(0)[2]->id, 2);

  // The map is keyed by the point (10000, 10000, 10000).
  enter(parts_with({LEX_MAT_MAP | LEX_MAT_TRANSPARENT}), 1);
  ASSERT_EQ(s_nAlphaGroup, 2);
  // Gives 299600400, with 9980 being 10000 less the camera's z of 20. Floats of this size are 32
  // apart, so an offset as small as the 7 used above would not show up in this key.
  EXPECT_FLOAT_EQ(s_aAlphaGroup[1].key, 10000.0f * 10000.0f * 2 + 9980.0f * 9980.0f);
  EXPECT_EQ(s_aAlphaGroup[1].status & 0x10, 0u) << "the map flag is the layout's, not the part's";
}

TEST_F(NmlEntry, GroupStatusComesFromTheCopysFlags) {
  nmlModelSetStencil(1);
  nmlModelSetZwrite(1);
  nmlModelSetMapEntry();
  const ZglVector fog = {1, 2, 3, 0};
  nmlModelSetFogCol(&fog);
  enter(parts_with({0, LEX_MAT_TRANSPARENT}));
  // The four setters above account for the four bits, 0x416 together. Both groups of the model get
  // the same status.
  EXPECT_EQ(s_aNonAlphaGroup[0].status, 0x2u | 0x4u | 0x10u | 0x400u);
  EXPECT_EQ(s_aAlphaGroup[0].status, s_aNonAlphaGroup[0].status);
  EXPECT_EQ(s_nMapAlphaEntry, 1) << "a map model with an alpha group";
  // Compares the pointers, not the contents: for a map entry the layout refers to the model's own
  // matrix array.
  EXPECT_EQ(s_apModelLayout[0]->matrix_block, lex_matrices((LexModel *)(uintptr_t)MODEL_AT))
      << "the map's matrices are used in place";
  EXPECT_EQ(s_inMapHandle.layout, s_apModelLayout[0]);
}

TEST_F(NmlEntry, The513thEntryFilesNothingAndTheDrawStateIsResetAllTheSame) {
  const zt::LexModelDesc d = parts_with({0});
  LexModel *m = put(d);
  // Entering one model repeatedly is allowed, and each entry takes its own layout slot and files
  // its single block again.
  for (int i = 0; i < NML_MODELS; ++i) nmlModelEntry(m);
  EXPECT_EQ(s_nModel, NML_MODELS);
  EXPECT_EQ(s_nNonAlphaGroup, NML_GROUPS_OPEN) << "511 groups open, the 512th model's blocks wait unopened";
  EXPECT_EQ(s_nBlocks - 1, NML_MODELS);
  // Moves the transparency away from its default first, so that the 1.0 found after the refused
  // entry proves a reset took place.
  nmlModelSetTransparency(0.25f);
  nmlModelEntry(m);
  EXPECT_EQ(s_nModel, NML_MODELS);
  EXPECT_EQ(s_nBlocks - 1, NML_MODELS) << "nothing filed";
  EXPECT_EQ(s_inLayout.transparency, 1.0f) << "reset as after any entry";
}

TEST_F(NmlEntry, AModelThatDoesNotFitTheStacksIsRefused) {
  // Each entry takes 100 blocks, and the loop below stops when another 100 would not fit. Its cap
  // of 40 models is far under NML_MODELS, so the model limit cannot be what causes the refusal.
  LexModel *big = put(zt::rigid_model(100));
  while (s_nBlocks + s_nBlocksAlpha + 100 <= NML_BLOCKS_HELD && s_nModel < 40) nmlModelEntry(big);
  const s32 blocks = s_nBlocks, models = s_nModel;
  nmlModelEntry(big);
  EXPECT_EQ(s_nBlocks, blocks);
  EXPECT_EQ(s_nModel, models);
  // A window without an active camera refuses too.
  nmlModelSetWindow(2);
  nmlModelEntry(put(parts_with({0}), 1));
  EXPECT_EQ(s_nModel, models);
}

TEST_F(NmlEntry, AChildJoinsItsParentsGroupsAndOpensNone) {
  LexModel *parent = enter(parts_with({0, LEX_MAT_TRANSPARENT}));
  ASSERT_EQ(s_nParentBuf, 1);
  EXPECT_EQ(s_aParentBuf[0].layout, s_apModelLayout[0]);
  EXPECT_EQ(s_aParentBuf[0].opaque, 1);
  EXPECT_EQ(s_aParentBuf[0].alpha, 1);
  nmlModelSetParent(parent);
  LexModel *child = enter(parts_with({0, 0, LEX_MAT_TRANSPARENT}), 1);
  EXPECT_EQ(s_nNonAlphaGroup, 1);
  EXPECT_EQ(s_nAlphaGroup, 1);
  // One block from the parent and two from the child make 3. The alpha group likewise grows from 1
  // to 2, and the parent's blocks keep the front positions.
  EXPECT_EQ(s_aNonAlphaGroup[0].count, 3) << "the child's two opaque blocks after the parent's";
  EXPECT_EQ(s_aAlphaGroup[0].count, 2);
  EXPECT_EQ(s_nParentBuf, 1) << "a child takes no record";
  EXPECT_EQ(opaque_group(0)[1], lex_part(child, 0));
  EXPECT_EQ(alpha_group(0)[1], lex_part(child, 2)) << "not a face: after the parent's";

  // A child of a parent with no transparent blocks opens its own alpha
  // group, counted on the parent's record for later children.
  ASSERT_TRUE(zt::nml_rig_reset());
  cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  parent = enter(parts_with({0}));
  nmlModelSetParent(parent);
  enter(parts_with({LEX_MAT_TRANSPARENT}), 1);
  EXPECT_EQ(s_nAlphaGroup, 1);
  EXPECT_EQ(s_aParentBuf[0].alpha, 1);
  // The parent has to be named again for the second child, since the link is part of the state
  // given to a single entry.
  nmlModelSetParent(parent);
  enter(parts_with({LEX_MAT_TRANSPARENT}), 2);
  EXPECT_EQ(s_nAlphaGroup, 1) << "the second child joins the first child's group";
  EXPECT_EQ(s_aAlphaGroup[0].count, 2);
}

TEST_F(NmlEntry, AChildOfARefusedParentIsNotDrawn) {
  nmlModelSetWindow(3);  // no camera there: refused
  LexModel *parent = enter(parts_with({0}));
  EXPECT_EQ(s_nModel, 0);
  nmlModelSetParent(parent);
  enter(parts_with({0, LEX_MAT_TRANSPARENT}), 1);
  // The child is accepted without another window call, so the refused entry also put the window
  // back to one that has a camera.
  EXPECT_EQ(s_nModel, 1);
  EXPECT_EQ(s_nBlocks - 1, 1) << "its blocks are filed";
  EXPECT_EQ(s_nBlocksAlpha, 1);
  // Filing and grouping are separate steps: the blocks take up stack space, but no group covers
  // them, so nothing leads to them when the groups are drawn.
  EXPECT_EQ(s_nNonAlphaGroup, 0) << "but in no group";
  EXPECT_EQ(s_nAlphaGroup, 0);
}

TEST_F(NmlEntry, AFaceDrawsItsTransparentBlocksBeforeItsParents) {
  LexModel *body = enter(parts_with({LEX_MAT_TRANSPARENT, LEX_MAT_TRANSPARENT}));
  zt::LexModelDesc face = parts_with({LEX_MAT_TRANSPARENT, LEX_MAT_TRANSPARENT, LEX_MAT_TRANSPARENT});
  face.name = "hero_face";
  nmlModelSetParent(body);
  nmlModelSetToumei(1);  // a near face leaves purely transparent parts out otherwise
  LexModel *f = enter(face, 1);
  ASSERT_EQ(s_nAlphaGroup, 1);
  const std::vector<const LexPart *> order = alpha_group(0);
  // The face is entered second, yet its three blocks must come first. Each model's own parts keep
  // their order.
  const std::vector<const LexPart *> want = {lex_part(f, 0), lex_part(f, 1), lex_part(f, 2), lex_part(body, 0),
                                             lex_part(body, 1)};
  EXPECT_EQ(order, want);
  EXPECT_TRUE(s_apModelLayout[1]->flags & NML_F_FACE) << "\"_face\" in the name";
  // s_aBlockLayout runs parallel to s_apBlock and gives the model index of each block, so both
  // arrays must be shifted together. Of the five blocks, the first belongs to the face (model 1)
  // and the fifth, at first - 4, to the body (model 0).
  EXPECT_EQ(s_aBlockLayout[s_aAlphaGroup[0].first], 1) << "the model indexes moved with the blocks";
  EXPECT_EQ(s_aBlockLayout[s_aAlphaGroup[0].first - 4], 0);
}

// The period P is 4 << shape_period frames and t is the frame count modulo P: period 3 gives P 32,
// and count 40 gives t 8. Mode 0 reaches the maximum at P / 2, mode 1 only at P. A weight that
// would equal the maximum is held 0.001 below it.
TEST_F(NmlEntry, ShapeWeightsFollowThePeriodAndMode) {
  struct Case {
    s8 period, mode;
    s32 count;
    f32 weight;  // -1: no slot
  };
  static const Case cases[] = {
      {3, 0, 40, 5.0f},         // P 32, t 8: 8 / 16 x 10
      {3, 1, 40, 2.5f},         // saw: 8 / 32 x 10
      {3, 0, 16, 10 - 0.001f},  // at the maximum
      {0, 0, 5, 5.0f},          // P 4, t 1: 1 / 2 x 10
      {3, 2, 40, -1},           // no such mode
      {10, 0, 40, -1},          // no such period
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
    s_nCount = c.count;
    zt::LexModelDesc d = parts_with({0, 0});
    // Only part 1 is a shape part, so the weight is expected in its matrix alone and part 0's slot
    // must remain zero.
    d.parts[1].kind = 2;
    d.parts[1].shape_period = c.period;
    d.parts[1].shape_mode = c.mode;
    d.parts[1].shape_max = 10;
    enter(d);
    const f32 w = s_apModelLayout[0]->matrix_block[1].m[2][3];
    // An unknown period or mode writes nothing, so the slot still holds the matrix's own zero.
    if (c.weight < 0)
      EXPECT_EQ(w, 0.0f) << (int)c.period << "/" << (int)c.mode;
    else
      EXPECT_FLOAT_EQ(w, c.weight) << (int)c.period << "/" << (int)c.mode << " at " << c.count;
    EXPECT_EQ(s_apModelLayout[0]->matrix_block[0].m[2][3], 0.0f);
  }
}

TEST_F(NmlEntry, PartsEndUpWithTheirColourAndScroll) {
  zt::LexModelDesc d = parts_with({0, 0});
  // Overrides are matched by material name and not by part index, so the two parts need different
  // names.
  d.parts[0].material_name = "skin";
  d.parts[1].material_name = "cloth";
  d.parts[1].material[4][0] = 0.25f;   // u offset
  d.parts[1].material[4][2] = 0.375f;  // u speed
  d.parts[1].material[4][1] = -0.75f;  // v offset
  d.parts[1].material[4][3] = -0.5f;   // v speed
  LexModel *m = put(d);
  const ZglVector mul = {0.5f, 0.25f, 1, 1}, red = {1, 0, 0, 1};
  nmlModelSetMulColor(&mul);
  nmlModelEntry(m);
  EXPECT_EQ(memcmp(lex_part(m, 1)->material[3], &mul, 16), 0) << "no override: the multiply colour";
  // An entry adds the speed to the offset and then wraps it: u is 0.25 + 0.375 = 0.625 and v is
  // -0.75 - 0.5 = -1.25 before wrapping. The result is stored in the model's own material, so it
  // carries over to the next entry.
  EXPECT_FLOAT_EQ(lex_part(m, 1)->material[4][0], 0.125f) << "0.625 loses 0.5";
  EXPECT_FLOAT_EQ(lex_part(m, 1)->material[4][1], -0.25f) << "-1.25 gains 1";
  nmlModelSetMatOffset("skin", &red);
  // Without the pause the second entry would move u on from 0.125 by another 0.375.
  s_nPause = 1;
  nmlModelEntry(m);
  EXPECT_EQ(memcmp(lex_part(m, 0)->material[3], &red, 16), 0) << "the material named takes the override";
  EXPECT_EQ(memcmp(lex_part(m, 1)->material[3], &mul, 16), 0) << "the other keeps its colour";
  EXPECT_FLOAT_EQ(lex_part(m, 1)->material[4][0], 0.125f) << "no scrolling while paused";
}

TEST_F(NmlEntry, LastMapPartsGoToTheLastBlocksAtMost32) {
  zt::LexModelDesc d = zt::rigid_model(12);
  for (auto &p : d.parts) p.material_flags = LEX_MAT_MAP | LEX_MAT_TRANSPARENT;
  LexModel *map = put(d);
  // The parts are registered once for the model, and the registration holds for all three entries
  // below, unlike the draw state that each entry resets.
  for (s32 id = 0; id < 12; ++id) nmlModelSetMapLastEntry(map, id);
  for (int i = 0; i < 3; ++i) nmlModelEntry(map);
  // The three entries supply 12 + 12 + 8 blocks; the last four parts of the third are dropped.
  // Slot 31 therefore belongs to model 2.
  EXPECT_EQ(s_nBlocksAlphaLast, NML_LAST_BLOCKS) << "36 asked, 32 kept";
  EXPECT_EQ(s_nBlocksAlpha, 0) << "none in the alpha stack";
  EXPECT_EQ(s_nAlphaGroup, 0);
  EXPECT_EQ(s_aBlockLayoutLast[31], 2);
}

TEST_F(NmlEntry, HiddenPartsAndClippedSkinnedModelsAreNotFiled) {
  zt::LexModelDesc d = parts_with({0, 0, 0});
  d.parts[2].flags = LEX_PART_HIDDEN;
  LexModel *m = put(d);
  // Part 1 is hidden through the call and part 2 through its own flag, which leaves part 0 as the
  // only block, at index 1, the first opaque slot.
  nmlModelSetPartsVisible(m, 1, 0);
  nmlModelEntry(m);
  EXPECT_EQ(s_nBlocks - 1, 1);
  EXPECT_EQ(s_apBlock[1]->id, 0);

  // A skinned model behind the camera: clipped in its window and flagged.
  zt::LexModelDesc s = zt::skinned_model(2, 3);
  s.radius = 0.5f;
  s.matrices.resize(10);
  for (auto &mx : s.matrices) zglMatrixUnit(&mx);
  ZglMatrix place;
  zglMatrixUnit(&place);
  // That is 20 units behind the camera, and with a radius of 0.5 no part of the model's sphere
  // reaches the view.
  place.m[3][2] = 40.0f;  // behind the camera at z 20 looking down -z
  nmlModelSetPlace(&place);
  enter(s, 1);
  // A clipped model is still entered: it takes a layout and a group, and the group's status
  // carries the clipping.
  ASSERT_EQ(s_nModel, 2);
  EXPECT_EQ(s_apModelLayout[1]->window_clipped[0], 1);
  EXPECT_TRUE(s_apModelLayout[1]->flags & NML_F_CLIPPED);
  EXPECT_EQ(s_aNonAlphaGroup[1].status & 0x40, 0x40u) << "a clipped group";
}

TEST_F(NmlEntry, SkinnedModelsCanBeClippedPartByPart) {
  // Two nodes, three joints: joints 0 and 1 far to the side, joint 2 (the
  // centre) at the origin; node 2 far to the side too.
  zt::LexModelDesc d = zt::skinned_model(2, 3);
  // The whole model is tested by its centre joint. With joint 2 in view the model passes, which
  // lets the test reach the clipping of single parts.
  d.centre_joint = 2;
  d.matrices.resize(10);
  for (auto &m : d.matrices) zglMatrixUnit(&m);
  d.matrices[1].m[3][0] = 500.0f;  // node 2
  d.matrices[4].m[3][0] = 500.0f;  // joint 0's skin matrix
  d.matrices[5].m[3][0] = 600.0f;  // joint 1's
  zt::LexPartDesc skin = d.parts[0];
  d.parts.clear();
  skin.name = "out";
  // The list counts matrices from 1: entry 5 is matrices[4], joint 0's, and entry 6 is
  // matrices[5], joint 1's.
  skin.matrix_list = {1, 5, 6};  // joints 0 and 1
  d.parts.push_back(skin);
  skin.name = "half";
  skin.matrix_list = {1, 5, 7};  // joints 0 and 2
  d.parts.push_back(skin);
  zt::LexPartDesc rigid;
  rigid.name = "near";
  // A rigid part follows the node given by its id: node 0 is at the origin, while id 1 uses
  // matrices[1], moved to x 500.
  rigid.id = 0;
  d.parts.push_back(rigid);
  rigid.name = "far";
  rigid.id = 1;
  d.parts.push_back(rigid);

  nmlModelSetRenderLevel(NML_RL_CLIP_PARTS);
  LexModel *m = enter(d);
  ASSERT_EQ(s_nModel, 1);
  EXPECT_FALSE(s_apModelLayout[0]->flags & NML_F_CLIPPED) << "the centre is in view";
  // One byte for each part, in part order: out, half, near, far. A skinned part is clipped only
  // when all its joints are out, so "half" survives through joint 2.
  const u8 *clip = s_apModelLayout[0]->clip_bytes;
  EXPECT_EQ(clip[0], 1) << "every joint out";
  EXPECT_EQ(clip[1], 0);
  EXPECT_EQ(clip[2], 0);
  EXPECT_NE(clip[3], 0) << "the rigid part's centre out";
  EXPECT_EQ(opaque_group(0), (std::vector<const LexPart *>{lex_part(m, 1), lex_part(m, 2)}));
  const ZglVector *joints = (const ZglVector *)(uintptr_t)0x70000000;
  EXPECT_EQ(joints[1].x, 600.0f) << "the joints' world positions in the scratchpad";

  // Without the render level every part is filed.
  ASSERT_TRUE(zt::nml_rig_reset());
  cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  enter(d);
  EXPECT_EQ(s_aNonAlphaGroup[0].count, 4);
}

TEST_F(NmlEntry, EffectAndCardEntries) {
  // An effect model with a parent and no open opaque group opens its own.
  LexModel *parent = put(parts_with({LEX_MAT_TRANSPARENT}));
  nmlModelEntry(parent);
  nmlModelSetParent(parent);
  zt::LexModelDesc fx = parts_with({0, LEX_MAT_TRANSPARENT});
  fx.magic = 0;  // no validity test beyond the bounds
  nmlModelEntryEffect(put(fx, 1));
  EXPECT_EQ(s_nModel, 2);
  EXPECT_EQ(s_nNonAlphaGroup, 1);
  EXPECT_EQ(s_aNonAlphaGroup[0].count, 1);
  EXPECT_EQ(s_nAlphaGroup, 2) << "its transparent blocks always go to its own group";
  EXPECT_EQ(s_apModelLayout[1]->specular, 0.0f);
  EXPECT_EQ(s_nParentBuf, 1) << "no parent record";

  // With an open opaque group, its opaque blocks join the newest; its own opens empty.
  nmlModelSetParent(parent);
  nmlModelEntryEffect(put(fx, 2));
  EXPECT_EQ(s_nNonAlphaGroup, 2);
  // One block from each effect entry. The second effect's own group is opened after its opaque
  // block has gone to group 0, hence the count of 0 below.
  EXPECT_EQ(s_aNonAlphaGroup[0].count, 2);
  EXPECT_EQ(s_aNonAlphaGroup[1].count, 0);

  // A card: specular off, the light directions transposed.
  ZglMatrix colour{}, dir{};
  // A single value off the diagonal shows the transpose: it must move from m[0][1] to m[1][0],
  // while a symmetric matrix would look the same either way.
  dir.m[0][1] = 1.0f;
  nmlModelSetLight(&colour, &dir);
  nmlModelEntryCard(put(fx, 3));
  ASSERT_EQ(s_nModel, 4);
  EXPECT_TRUE(s_apModelLayout[3]->render_level & NML_RL_SPECULAR_OFF);
  EXPECT_EQ(s_apModelLayout[3]->light_direction.m[1][0], 1.0f);
}

}  // namespace
