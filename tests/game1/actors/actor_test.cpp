// The actor table: slots, ids, the matrix heap, resources and the passes.
#include "game1/actors/actor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/nml/nml.h"
#include "game1/world/game_loop_state.h"
#include "support/nml_rig.h"
#include "tests/game1/actors/actor_rig.h"

namespace {

// A failed ASSERT in SetUp keeps the test body from running, so no test touches console memory
// that was not mapped. The scene id is zeroed here because the motion pack test changes it and a
// scene id can stop packs from loading. TearDown runs even after a test has stopped at a failed
// assertion.
class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ar::reset();
    GameLoopState.sceneId = 0;
  }
  void TearDown() override { ar::leave(); }
  static int used_blocks() {
    // The heap's used count takes in entries that were freed and wait for reuse, so the live
    // blocks are those without the reusable flag.
    int n = 0;
    for (int i = 0; i < matrixHeap.used; ++i) n += (matrixHeapBlock[i].flags & RSRC_REUSABLE) ? 0 : 1;
    return n;
  }
};

TEST_F(ActorTest, CreateTakesTheLowestTheHighestOrTheGivenSlot) {
  sActor *low = ACT_create(-1, 0x0123);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low, &actor[0]);
  EXPECT_EQ(low->slot, 0);
  sActor *high = ACT_create(-2, 0x0124);
  EXPECT_EQ(high, &actor[63]);
  EXPECT_EQ(high->slot, 63);
  EXPECT_EQ(ACT_create(-1, 0x0125), &actor[1]);
  // Of the negative slots tried here, -1 and -2 pick a free slot; -3 and the numbers from 64 up
  // are refused.
  for (int slot : {-3, 64, 1000}) EXPECT_EQ(ACT_create(slot, 0x0126), nullptr) << slot;
  // Slots 0, 1 and 63 are already live at this point. Creating by number takes them over, so the
  // whole table ends up with ids 0x200 to 0x23F.
  for (int i = 0; i < ACT_COUNT; ++i) ACT_create(i, 0x200 + i);
  EXPECT_EQ(ACT_create(-1, 0x0127), nullptr);
  EXPECT_EQ(ACT_create(-2, 0x0127), nullptr);
  // Slot 10 still has 0x200 + 10 = 0x20A, so the two refused searches took no live actor's place.
  EXPECT_EQ(actor[10].id, 0x20A) << "a full table is left as it was";
}

// The low 16 bits of the word are the id and the bits above them the kind: 0x2F000 gives id 0xF000
// and kind 2. The shadow follows the id, not the kind, as 0x0123 and 0x10123 get the same type and
// size.
TEST_F(ActorTest, TheIdWordGivesIdKindAndShadow) {
  struct Case {
    int word;
    u16 id;
    u8 kind, shadow, size;
  };
  static const Case cases[] = {
      {0x0123, 0x0123, 0, 4, 16},
      {0x5123, 0x5123, 0, 1, 80},
      {0x10123, 0x0123, 1, 4, 16},
      {0x2F000, 0xF000, 2, 1, 80},
  };
  for (const Case &c : cases) {
    // All cases reuse slot 7, so from the second one on each value must replace what the previous
    // actor left there.
    sActor *a = ACT_create(7, c.word);
    EXPECT_EQ(a->id, c.id) << std::hex << c.word;
    EXPECT_EQ(a->kind, c.kind) << std::hex << c.word;
    EXPECT_EQ(a->shadow_type, c.shadow) << std::hex << c.word;
    EXPECT_EQ(a->shadow_size, c.size) << std::hex << c.word;
    EXPECT_EQ(a->flags, ACT_F_SHADOW);
    EXPECT_FLOAT_EQ(a->radius, 0.35f);
    EXPECT_EQ(a->follow_flags, 2);
    EXPECT_FLOAT_EQ(a->follow_gain, 0.5f);
  }
}

TEST_F(ActorTest, CreatingOverALiveSlotKeepsItsResources) {
  sActor *a = ar::character(5, 0x0300);
  LexModel *model = a->model;
  const void *joints = a->joints;
  void *pack = a->packs[0];
  a->position = {1, 2, 3, 1};
  a->flags |= ACT_F_HIDDEN;
  // The second create resets the id and the flags, so the hidden flag set above is gone, while
  // model, texture, joints, packs and position stay. Code that reuses a slot must therefore
  // replace or clear the resources it does not want.
  sActor *b = ACT_create(5, 0x0400);
  ASSERT_EQ(b, a);
  EXPECT_EQ(b->id, 0x0400);
  EXPECT_EQ(b->flags, ACT_F_SHADOW);
  EXPECT_EQ(b->model, model);
  EXPECT_EQ(b->texture, ar::TEXTURE);
  EXPECT_EQ(b->joints, joints);
  EXPECT_EQ(b->packs[0], pack);
  EXPECT_FLOAT_EQ(b->position.z, 3.0f) << "the caller places the actor";
  // The old matrix block went back to the heap.
  EXPECT_EQ(b->matrices, nullptr);
  // character() allocated one block. It must be released together with the pointer, or each reuse
  // of a slot would leak heap space.
  EXPECT_EQ(used_blocks(), 0);
}

TEST_F(ActorTest, MatrixBlocksHold128BytesAJointAndFacesTwoPoseBuffersMore) {
  sActor *body = ACT_create(-1, 0x0100);
  sActor *face = ACT_create(-1, 0x10100);
  ASSERT_EQ(face->kind, 1);
  EXPECT_EQ(ACT_allocMatrix(body, 20), 20);
  EXPECT_EQ(ACT_allocMatrix(face, 20), 20);
  ASSERT_EQ(matrixHeap.used, 2);
  // 20 joints at 128 bytes are 2,560: a current and a previous matrix of 64 bytes for each joint.
  // The face adds two pose buffers of 32 bytes a joint, so 20 * 192 = 3,840.
  EXPECT_EQ(matrixHeapBlock[0].length, 2560u);
  EXPECT_EQ(matrixHeapBlock[1].length, 3840u);
  EXPECT_EQ(matrixHeapBlock[1].owner, face);
  u8 *fb = (u8 *)face->matrices;
  // The parts of a face's block lie one after the other: matrices at 0, previous ones at 1,280,
  // the poses at 2,560 and 3,200. The last pose ends at 3,840, the length of the block.
  EXPECT_EQ((u8 *)face->previous, fb + 64 * 20);
  EXPECT_EQ((u8 *)face->pose[0], fb + 128 * 20);
  EXPECT_EQ((u8 *)face->pose[1], fb + 160 * 20);
  EXPECT_EQ(body->pose[0], nullptr);
  // Without joint data a negative count means one joint.
  EXPECT_EQ(ACT_allocMatrix(body, -1), 1);
  EXPECT_EQ(ACT_allocMatrix(body, 0), 0);
  // Without a heap the call returns -1 and must leave the old pointer alone, so that the actor
  // does not lose a block it still owns.
  actMatrixHeap = nullptr;
  ZglMatrix *kept = body->matrices;
  EXPECT_EQ(ACT_allocMatrix(body, 4), -1);
  EXPECT_EQ(body->matrices, kept);
}

// The loop asks for 2,000 blocks of 2,560 bytes, 5,120,000 in all, against a heap of 786,432. It
// can pass only if both a new create and a second allocation give the old block back.
TEST_F(ActorTest, ReCreatingASlotAThousandTimesNeverExhaustsTheHeap) {
  for (int i = 0; i < 1000; ++i) {
    sActor *a = ACT_create(3, 0x0123);
    ASSERT_EQ(ACT_allocMatrix(a, 20), 20);
    ASSERT_NE(a->matrices, nullptr) << i;
    ASSERT_EQ(ACT_allocMatrix(a, 20), 20);
    ASSERT_NE(a->matrices, nullptr) << i;
  }
  EXPECT_EQ(used_blocks(), 1);
  // Freed entries are taken again instead of new ones being added, so the entry list stays short
  // as well.
  EXPECT_LE(matrixHeap.used, 2);
}

TEST_F(ActorTest, SceneResetFreesEverySlotAndItsBlocks) {
  sActor *a = ar::character(0);
  sActor *b = ar::character(1);
  // The link between parent and child is made so that the reset has one to undo on both sides.
  ASSERT_NE(ACT_setParent(b, 0, a, 1, 0), nullptr);
  EXPECT_EQ(used_blocks(), 2);
  ACT_initScene();
  EXPECT_EQ(used_blocks(), 0);
  for (const sActor &x : actor) {
    EXPECT_EQ(x.id, 0);
    // A cleared slot has shadow type 1, unlike the 4 that ACT_create gives to an id such as
    // 0x0123.
    EXPECT_EQ(x.shadow_type, 1);
    EXPECT_EQ(x.flags, ACT_F_SHADOW);
    EXPECT_EQ(x.matrices, nullptr);
    EXPECT_EQ(x.parent, nullptr);
    EXPECT_EQ(x.child_count, 0);
  }
}

TEST_F(ActorTest, AnEmptyHeapLeavesTheActorWithoutMatricesNotAnimatedNorDrawn) {
  // 64 blocks of 24 joints take 196,608 bytes; then the entries run out.
  std::vector<sActor *> all;
  for (int i = 0; i < ACT_COUNT; ++i) all.push_back(ACT_create(i, 0x100 + i));
  // The three blocks take 768,000 bytes and leave 18,432, far too little for a fourth of 256,000.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ACT_allocMatrix(all[i], 2000), 2000);  // 256,000 bytes each
  ASSERT_NE(all[2]->matrices, nullptr);
  ACT_allocMatrix(all[3], 2000);
  EXPECT_EQ(all[3]->matrices, nullptr) << "past the heap's 786,432 bytes";
  for (int i = 0; i < matrixHeap.used; ++i)
    EXPECT_LE((u8 *)matrixHeapBlock[i].data + matrixHeapBlock[i].length, actMatrix + sizeof actMatrix);
  // The actor stays live and is simply skipped.
  sActor *a = all[3];
  // The actor gets a model, joints and an update function, so that the passes below have something
  // to skip when they find no matrices.
  a->model = ar::model();
  a->joints = ar::joints();
  ACT_initMotion(a);
  a->update = ACT_updateMotion;
  ASSERT_TRUE(zt::nml_rig_reset());
  ACT_update();
  ACT_draw();
  EXPECT_EQ(a->id, 0x103);
  ZglVector far = a->world_position;
  // The world position was never computed, so it still holds zero.
  EXPECT_EQ(far.x, 0.0f);
}

TEST_F(ActorTest, DisposeFreesTheSlotAndKeepsResourcesOnlyWhenAsked) {
  sActor *a = ar::character(4);
  void *pack = a->packs[0];
  // The second argument asks for the resources to be kept. The slot and its matrix block are freed
  // all the same; only model and pack pointers survive for the next actor in the slot.
  ACT_dispose2(a, 1);
  EXPECT_EQ(a->id, 0);
  EXPECT_EQ(a->flags, 0u);
  EXPECT_EQ(a->update, nullptr);
  EXPECT_NE(a->model, nullptr);
  EXPECT_EQ(a->packs[0], pack);
  EXPECT_EQ(used_blocks(), 0);
  a = ar::character(4);
  ACT_dispose(a);
  EXPECT_EQ(a->model, nullptr);
  EXPECT_EQ(a->joints, nullptr);
  EXPECT_EQ(a->packs[0], nullptr);
}

// The tables hold no character names: every character loads its kind's
// dummy files, with the face's beside them. The test folder has the body
// alone; the enemies' dummy stands in for a missing enemy.
std::vector<zt::ArcFile> character_files() {
  zt::LexModelDesc body = zt::rigid_model(1), face = zt::rigid_model(1), enemy = zt::rigid_model(1);
  body.name = "chr_body";
  face.name = "chr_face";
  enemy.name = "enemy_dummy";
  // The face is attached to joint 48, so the body needs at least 49 joints; 50 is also the total
  // that the load test looks for.
  std::vector<zt::ArcFile> files = zt::model_files("char/dummy", body, zt::plain_joints(50));
  for (const zt::ArcFile &f : zt::model_files("char/dummy_face", face, ar::joints_file(), false)) files.push_back(f);
  for (const zt::ArcFile &f : zt::model_files("test/char/dummy", body, zt::plain_joints(50))) files.push_back(f);
  for (const zt::ArcFile &f : zt::model_files("enemy/dummy", enemy, zt::plain_joints(2))) files.push_back(f);
  return files;
}

TEST_F(ActorTest, ResourcesComeFromTheirFilesAndCharactersGetAFace) {
  zt_cd::disc(character_files());
  sActor *a = ACT_create(-1, 0x0103);
  ACT_loadResource(a, 0x000103);
  ASSERT_NE(a->model, nullptr);
  EXPECT_STREQ(a->model->name, "chr_body");
  // The pointer is compared with the slot's address to prove that the model was used where it was
  // loaded, not copied elsewhere.
  EXPECT_EQ((u32)(uintptr_t)a->model, (u32)GameResource[0].address + 16) << "the model follows the slot's head";
  EXPECT_EQ(GameResource[0].id, 0x0103);
  EXPECT_NE(a->texture, 0u);
  ASSERT_NE(a->joints, nullptr);
  EXPECT_EQ(((const JntData *)a->joints)->total, 50);
  ASSERT_NE(a->matrices, nullptr);
  EXPECT_TRUE(a->flags & ACT_F_WRAPPER);
  // The load creates the face itself and takes the highest free slot, while bodies made with -1
  // fill the table from the bottom.
  sActor *face = &actor[63];
  ASSERT_EQ(face->id, 0x0103);
  EXPECT_EQ(face->kind, 1);
  ASSERT_NE(face->model, nullptr);
  EXPECT_STREQ(face->model->name, "chr_face");
  // The resource id carries the kind above the 16-bit id: kind 1 and 0x0103 make 0x10103. Body and
  // face thus keep separate slots although both actors have id 0x0103.
  EXPECT_EQ(GameResource[1].id, 0x10103) << "the face's slot";
  EXPECT_EQ(face->parent, a);
  EXPECT_EQ(face->shadow_type, 0);
  EXPECT_FALSE(face->flags & ACT_F_SHADOW);
  EXPECT_EQ(face->texture, a->texture) << "the face shares the body's texture";
  ASSERT_EQ(face->attached_at, 0);
  EXPECT_EQ(a->attach[0].attach, 2);
  EXPECT_EQ(a->attach[0].joint, 48);
  EXPECT_EQ(face->producer.funcs[0], JC_face);

  // A second actor of the same model: found in its slot, not read again.
  sActor *twin = ACT_create(-1, 0x0103);
  ACT_loadResource(twin, 0x000103);
  EXPECT_EQ(twin->model, a->model);

  // A character whose face is missing: the face slot is freed again.
  ModelPath = 1;
  sActor *b = ACT_create(-1, 0x0200);
  ACT_loadResource(b, 0x000200);
  ASSERT_NE(b->model, nullptr);
  EXPECT_STREQ(b->model->name, "chr_body");
  // Faces take slots from the top: 63 went to the first actor and 62 to the twin, so 61 is the one
  // this face would have had. An id of 0 there and no child on the body show that the failed face
  // was fully undone.
  EXPECT_EQ(actor[61].id, 0);
  EXPECT_EQ(b->child_count, 0);
  ModelPath = 0;

  // An enemy whose own files are missing takes its group's first, here the dummy.
  sActor *e = ACT_create(-1, 0x4003);
  ACT_loadResource(e, 0x4003);
  ASSERT_NE(e->model, nullptr) << "low byte 3 missing: low byte 0";
  EXPECT_STREQ(e->model->name, "enemy_dummy");
}

TEST_F(ActorTest, ACharacterWithoutAnyFileIsLiveWithoutModelOrShadow) {
  zt_cd::disc({});
  sActor *c = ACT_create(-1, 0x0300);
  // The file number 0x305 differs from the actor's id 0x0300 on purpose: loading must not change
  // the id.
  ACT_loadResource(c, 0x000305);
  EXPECT_EQ(c->model, nullptr);
  EXPECT_EQ(c->id, 0x0300);
  EXPECT_EQ(c->shadow_type, 0);
  EXPECT_FALSE(c->flags & ACT_F_SHADOW);
  EXPECT_EQ(GameResource[0].type, -1) << "nothing was loaded";
}

TEST_F(ActorTest, MotionPacksComeByTheirModelsRowAndFallBackToModelOnes) {
  // Each row names a pack and the models that use it, and a null name ends the table. The model 1
  // row comes first because models without a pack of their own fall back to it. The array is
  // static, so it outlives the call that hands it over.
  static const ResMotionRow rows[] = {{"fallback", {1}}, {"own", {7}}, {"missing", {9}}, {nullptr, {0}}};
  res_set_motion_rows_for_tests(rows);
  // The packs are told apart by a tail of their own: setting a motion
  // touches the pack's head.
  const std::string base = ar::pack_file(), own_tail(48, 'O'), fallback_tail(48, 'F');
  const std::string own = base + own_tail, fallback = base + fallback_tail;
  zt_cd::disc({{"motion/own.fpk", own}, {"motion/fallback.fpk", fallback}});
  // Both files begin with the same pack, so only the 48 bytes after it can tell which one was
  // loaded.
  auto holds = [&](const void *pack, const std::string &whole) {
    return pack && memcmp((const u8 *)pack + base.size(), whole.data() + base.size(), whole.size() - base.size()) == 0;
  };
  sActor *a = ar::character(0);
  ACT_loadMotion(a, 7, 2);
  EXPECT_TRUE(holds(a->packs[0], own)) << "model 7's row";
  void *own_at = a->packs[0];
  ACT_loadMotion(a, 7, 1);
  EXPECT_EQ(a->packs[0], own_at) << "found again, not read again";
  ACT_loadMotion(a, 8, 1);
  EXPECT_TRUE(holds(a->packs[0], fallback)) << "a model in no row: the first row's pack";
  void *fallback_at = a->packs[0];
  ACT_loadMotion(a, 9, 1);
  EXPECT_EQ(a->packs[0], fallback_at) << "a row whose pack is missing: model 1's";
  // Were the number cut to 16 bits it would become 0 and be looked up like any other. The pack
  // must instead stay as it was.
  ACT_loadMotion(a, 0x10000, 1);
  EXPECT_EQ(a->packs[0], fallback_at) << "a file number past 16 bits is ignored";
  // This scene id counts as an event scene, and loading then clears the pack pointer rather than
  // leaving the old one in place.
  GameLoopState.sceneId = 0x10000005;
  ACT_loadMotion(a, 7, 1);
  EXPECT_EQ(a->packs[0], nullptr) << "no motion pack during an event scene";
  // The scene is set back first, so that the null pack below comes from the actor's id 0x5001 and
  // not from the scene.
  GameLoopState.sceneId = 0;
  sActor *prop = ar::character(1, 0x5001);
  ACT_loadMotion(prop, 7, 1);
  EXPECT_EQ(prop->packs[0], nullptr);
  // With a null actor the pack goes into entry 3 of every slot, live or not.
  ACT_initExMotion(nullptr, 3, own_at);
  for (const sActor &x : actor) EXPECT_EQ(x.packs[3], own_at);
}

TEST_F(ActorTest, UpdateCallsEveryLiveActorInSlotOrder) {
  // The update functions are lambdas without captures, so the list they write to has to be static;
  // it is cleared because it would outlive a repeated run.
  static std::vector<int> order;
  order.clear();
  for (int slot : {9, 2, 40}) {
    sActor *a = ACT_create(slot, 0x100);
    a->update = [](sActor *x) { order.push_back(x->slot); };
  }
  actor[9].update = [](sActor *x) {
    order.push_back(x->slot);
    ACT_dispose(&actor[40]);  // felt by the rest of the same pass
  };
  ACT_update();
  // The slots were created in the order 9, 2, 40, but the pass goes by slot number. Slot 40 is
  // missing because slot 9 disposed of it before the pass got there.
  EXPECT_EQ(order, (std::vector<int>{2, 9}));
}

TEST_F(ActorTest, PausedUpdatesReEvaluateWithoutMovingTimeAndSkipHiddenActors) {
  sActor *a = ar::character(0);
  sActor *h = ar::character(1);
  // Three ticks move both clocks off their start, so a reset of the time would show as well.
  for (int i = 0; i < 3; ++i) ACT_updateMotion(a), ACT_updateMotion(h);
  h->flags |= ACT_F_HIDDEN;
  const f32 t = a->anim.time;
  // The value is a marker in the translation row of joint 1, which evaluating the pose would
  // overwrite.
  h->matrices[1].m[3][0] = 99.0f;
  ACT_pauseUpdate();
  EXPECT_FLOAT_EQ(a->anim.time, t);
  EXPECT_EQ(h->matrices[1].m[3][0], 99.0f) << "a hidden actor's pose is not re-evaluated";
  // The pause must not outlast the call, or the next normal update would leave the clocks
  // standing.
  for (const sActor &x : actor) EXPECT_FALSE(x.anim.flags & ANM_PAUSED);
}

}  // namespace
