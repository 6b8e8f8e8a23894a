// Particle resource slots: creation and its failures, the run loop's delays,
// release of empty slots and the kept ones, release by key, the flag and
// transform setters, the keep list, and starts of particle keys.
#include "game2/effect/resource_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "game2/effect/cell_memory.h"
#include "game2/effect/effect_rig.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/math.h"
#include "game2/field/uwamono.h"
#include "particle_rig.h"
#include "support/capture.h"
#include "support/game2_effect.h"

namespace {

using zt::CE200_910;
using zt::ParticleSlots;

// A key packs the file's name: 0x100C83A7 is 0x10000000 for the ce prefix, plus 200 << 12
// (0xC8000), plus 935 (0x3A7). A pe key has no prefix bit, so PE300_001 is just 300 << 12 plus 1,
// or 0x12C001.
constexpr s32 CE200_935 = 0x100C83A7, CE200_936 = 0x100C83A8, CE200_921 = 0x100C8399, CE200_922 = 0x100C839A;
constexpr s32 CE200_912 = 0x100C8390, PE300_001 = 0x12C001;

// The small heap's cells, as (magic, size) pairs.
std::string heap_cells() {
  // Two equal strings mean the same cells in the same order, with equal sizes and magics. A block
  // that was not given back, or not joined again with its neighbour, changes the string. Addresses
  // are not part of it.
  std::string out;
  for (CellHead *c = smPoolSmall.first; c; c = c->next)
    out += std::to_string(c->magic) + ":" + std::to_string(c->size) + " ";
  return out;
}

// Released means equal byte for byte to a zeroed slot whose kindWord is 1. The blank is filled
// with memset, not an initialiser, so that padding compares equal too. A field added to the slot
// must be zero after a release, or this answers false.
bool cleared(const ParticleResourceSlot &r) {
  ParticleResourceSlot blank;
  std::memset(&blank, 0, sizeof blank);
  blank.kindWord = 1;
  return std::memcmp(&r, &blank, sizeof r) == 0;
}

// A case answers with the name of the first rule it finds broken. The loop at the end of the test
// compares that text with "", so a failure shows both the case and the step.
struct SlotCase {
  const char *what;
  std::function<std::string()> run;  // "" when it holds
};

TEST_F(ParticleSlots, SlotsAreMadeRunAndReleasedAsTheirRulesSay) {
  // A zeroed buffer of the full record size. The cases capture it by reference and run later, in
  // the loop below, so it has to live as long as the whole test.
  const std::string pairs(SEF_PARTICLE_IMAGE_RECORD_BYTES, '\0');
  const SlotCase cases[] = {
      {"ce200_935 is a kind-20 slot of ce200_921, five times the size",
       [&pairs]() -> std::string {
         // The kind asked for, 3, is replaced: the slot comes out as kind 20 with its key 14 lower
         // (935 becomes 921). Without a scale argument, x, y and z become 5 while w stays 1.
         auto *r = static_cast<ParticleResourceSlot *>(
             sefCreateKindResourceSlot(CE200_935, pairs.data(), 3, nullptr, nullptr, nullptr, -1));
         if (!r) return "none made";
         if (r->key != CE200_921 || r->kind != 20 || r->emitterCount != 3 || r->ringSize != 16) return "layout";
         if (r->scale[0] != 5 || r->scale[1] != 5 || r->scale[2] != 5 || r->scale[3] != 1) return "scale";
         if (r->flags != (SEF_SLOT_FLAG_PERSISTENT | SEF_SLOT_FLAG_CREATED)) return "flags";
         const f32 at[4] = {1, 2, 3, 1}, big[4] = {2, 2, 2, 1};
         // The given scale is multiplied, not replaced: 2 * 5 = 10. Kind 0 is asked for and 21 is
         // stored. The first slot is still in use, so this call has to take another one.
         r = static_cast<ParticleResourceSlot *>(
             sefCreateKindResourceSlot(CE200_936, pairs.data(), 0, at, nullptr, big, -1));
         if (!r || r->key != CE200_922 || r->kind != 21 || r->scale[0] != 10 || r->position[2] != 3) return "ce200_936";
         return r->flags == (SEF_SLOT_FLAG_PERSISTENT | SEF_SLOT_FLAG_CREATED) ? "" : "ce200_936 flags";
       }},
      {"a busy slot asked for gives none and leaves the small heap",
       [this]() -> std::string {
         if (!slot(9, 10)) return "the first";
         // The snapshot is taken after the first slot exists. A refused ask must therefore leave
         // the heap as it found it, including any cell it took before it noticed the refusal.
         const std::string before = heap_cells();
         if (slot(9, 10)) return "made twice";
         if (heap_cells() != before) return "heap " + heap_cells() + " was " + before;
         if (slot(9, 192)) return "index 192 made";
         return heap_cells() == before ? "" : "heap after 192";
       }},
      {"with 0-4 busy the next slot is 5",
       [this]() -> std::string {
         for (s32 i = 0; i < 5; ++i)
           if (!slot(5, i)) return "slot " + std::to_string(i);
         // No index is given here, so the creator searches for a free slot itself and must pass
         // over the five taken ones.
         ParticleResourceSlot *r = slot(5);
         return r == &sefResourceTable[5] ? "" : "another slot";
       }},
      {"kind 8's emitters start on frames 0, 1, 2 and 3",
       [this]() -> std::string {
         ParticleResourceSlot *r = slot(8);
         for (s32 f = 0; f < 6; ++f) {
           sefRunEmitters(nullptr);
           for (s32 e = 0; e < 4; ++e) {
             // An emitter's time stays 0 until its start frame and counts that frame as 1. Emitter
             // 2 reads 0 on frames 0 and 1, then 1 on frame 2 and 4 on frame 5.
             const f32 want = f >= e ? f32(f - e + 1) : 0.0f;
             if (r->emitters[e].time != want)
               return "frame " + std::to_string(f) + " emitter " + std::to_string(e);
           }
         }
         return "";
       }},
      {"an empty kind-3 slot stays, an empty kind-9 slot goes",
       [this]() -> std::string {
         ParticleResourceSlot *kept = slot(3), *gone = slot(9);
         // The pool is filled before the first run, so both slots come out of that run without a
         // particle. What differs afterwards is the rule of the kind, not the spawning.
         fill_pool_but({});
         sefRunEmitters(nullptr);
         if (!kept->inUse || kept->liveTotal != 0) return "kind 3";
         if (!cleared(*gone)) return "kind 9 not released";
         return sefGetActiveCount() == 0 ? "" : "active";
       }},
      {"a kind-9 slot goes once its last particle died",
       [this]() -> std::string {
         ParticleResourceSlot *r = slot(9);
         // The highest active count is kept because a slot released without ever spawning would
         // also leave the loop. The limit of 200 frames ends the loop if the release never comes.
         s32 frames = 0, most = 0;
         while (r->inUse && frames < 200) {
           sefRunEmitters(nullptr);
           most = std::max(most, sefGetActiveCount());
           ++frames;
         }
         if (most == 0) return "it never spawned";
         // Between 31 and 59 runs pass. The range leaves the exact life of the last particle open,
         // but rules out both an early release and a slot that lingers.
         return !r->inUse && frames > 30 && frames < 60 ? "" : "after " + std::to_string(frames) + " frames";
       }},
      {"an emptied slot of a ce key releases the map objects holding it",
       [this]() -> std::string {
         // The map object table is global, so this case zeroes it before use and again after
         // reading its results.
         std::memset(static_cast<void *>(uwamonoRecords), 0, sizeof uwamonoRecords);
         ParticleResourceSlot *ce = slot(9), *pe = slot(9, -1, PE300_001);
         // Records 3 and 4 both hold the ce slot, so releasing just the first holder found would
         // fail. Record 9 holds the pe slot and is the counterexample.
         for (s32 i : {3, 4, 9}) {
           uwamonoRecords[i].state = UWAMONO_EFFECT;
           uwamonoRecords[i].effect = i == 9 ? static_cast<void *>(pe) : ce;
         }
         // The memset left these links at 0, which is itself an index of the table, so they are
         // set to -1.
         uwamonoRecords[3].parent = uwamonoRecords[4].parent = uwamonoRecords[9].parent = -1;
         uwamonoRecords[3].child = uwamonoRecords[4].child = uwamonoRecords[9].child = -1;
         for (s32 f = 0; f < 100 && (ce->inUse || pe->inUse); ++f) sefRunEmitters(nullptr);
         if (ce->inUse || pe->inUse) return "not released";
         const bool done = uwamonoRecords[3].state == UWAMONO_FREE && uwamonoRecords[4].state == UWAMONO_FREE &&
                           !uwamonoRecords[3].effect && !uwamonoRecords[4].effect;
         // By now the pe slot has been released as well, but its holder is left alone. This
         // compares the stored pointer and reads nothing through it.
         const bool kept = uwamonoRecords[9].state == UWAMONO_EFFECT && uwamonoRecords[9].effect == pe;
         std::memset(static_cast<void *>(uwamonoRecords), 0, sizeof uwamonoRecords);
         return done && kept ? "" : "holders";
       }},
      {"a stopped slot updates without spawning and stays empty",
       [this]() -> std::string {
         ParticleResourceSlot *r = slot(9);
         sefRunEmitters(nullptr);
         // The count after one normal run is the reference. If it is unchanged after a stopped
         // run, nothing was spawned and nothing has died yet.
         const s32 first = r->liveTotal;
         sefObjectSetFlags(r, SEF_SLOT_FLAG_STOPPED);
         // A ring holds particle handles, not pointers, so the particle is looked up through
         // sef_particle. Its age must grow by exactly 1 in the stopped run, which shows that
         // stopping does not freeze the particles.
         const f32 age = sef_particle(r->emitters[0].ring[0]).age;
         sefRunEmitters(nullptr);
         if (r->liveTotal != first) return "it spawned";
         if (sef_particle(r->emitters[0].ring[0]).age != age + 1) return "not updated";
         // Forty more frames outlast the particles. A kind-9 slot would normally go once it is
         // empty, so it is the stopped bit that keeps it here.
         for (s32 f = 0; f < 40; ++f) sefRunEmitters(nullptr);
         if (!r->inUse || r->liveTotal != 0) return "released or still live";
         // With the bit gone, the very next run releases the empty slot.
         sefObjectClearFlags(r, SEF_SLOT_FLAG_STOPPED);
         sefRunEmitters(nullptr);
         return r->inUse ? "kept without the bit" : "";
       }},
      {"a disabled slot is skipped",
       [this]() -> std::string {
         ParticleResourceSlot *r = slot(9);
         // The flag is set through the key and later cleared with -1, which reaches this slot too.
         // Unlike a stopped slot, a disabled one does not even advance its emitters' time: it
         // stays 0, then becomes 1 on the first run after clearing.
         sefSetSlotFlags(CE200_910, SEF_SLOT_FLAG_DISABLED);
         sefRunEmitters(nullptr);
         if (r->emitters[0].time != 0) return "it ran";
         sefClearSlotFlags(-1, SEF_SLOT_FLAG_DISABLED);
         sefRunEmitters(nullptr);
         return r->emitters[0].time == 1 ? "" : "not run again";
       }},
      {"release by key -1 clears every slot and frees every particle",
       [this]() -> std::string {
         // This snapshot is taken before any slot exists, so at the end every ring block must be
         // back and joined as it was.
         const std::string empty = heap_cells();
         slot(3);
         slot(21, 7);
         // The slots land at 0, 7 and 1: this one has another key and takes the first free index
         // after slot(3). That is why the check after the release by key looks at slots 1 and 0.
         slot(9, -1, CE200_912);
         for (s32 f = 0; f < 3; ++f) sefRunEmitters(nullptr);
         if (sefGetActiveCount() == 0) return "nothing live";
         sefReleaseByKey(CE200_912);
         if (sefResourceTable[1].inUse || !sefResourceTable[0].inUse) return "by one key";
         sefReleaseByKey(-1);
         // A blank slot has a null inUse, so any slot still in use fails this test whatever its
         // other bytes hold.
         for (const ParticleResourceSlot &r : sefResourceTable)
           if (r.inUse && !cleared(r)) return "a slot left";
         // Particle handles count from 1, so the loop runs up to and including SEF_POOL_PARTICLES.
         // A life of 0 marks a free particle.
         for (s32 h = 1; h <= SEF_POOL_PARTICLES; ++h)
           if (sef_particle(h).life != 0) return "particle " + std::to_string(h);
         if (!cleared(sefResourceTable[0]) || !cleared(sefResourceTable[7])) return "not cleared";
         if (heap_cells() != empty) return "heap";
         return sefGetActiveCount() == 0 ? "" : "active";
       }},
      {"a restarted slot begins again from frame 0, disabled on request",
       [this]() -> std::string {
         ParticleResourceSlot *r = slot(8);
         for (s32 f = 0; f < 5; ++f) sefRunEmitters(nullptr);
         // The second argument decides how the slot is left: 1 resets it and sets the disabled
         // bit, while the later call with 0 lets it run at once.
         sefDestroyRecordEffects(r, 1);
         if (!(r->flags & SEF_SLOT_FLAG_DISABLED) || !handles(r, 0).empty()) return "not reset";
         for (const ParticleEmitter &m : r->emitters)
           if (m.time != 0 || m.delay != 0 || m.lastSpawnFrame != -1) return "emitter";
         sefResetSlotRecords(r, 0);
         sefRunEmitters(nullptr);
         // The reset sets the delays to 0 instead of restoring the staggered start. Emitter 3,
         // which would first spawn on frame 3 after creation, already has its 4 particles after
         // one run.
         return r->emitters[3].activeCount == 4 ? "" : "not from frame 0 (no delay)";
       }},
      {"the keep list takes the persistent slots after the records' rows",
       [this]() -> std::string {
         SefSavedEffect list[64] = {};
         slot(9);
         // The slots take indexes 0, 1 and 40. The kind-9 one is not persistent and gets no row,
         // so starting at row 2 gives 2 + 2 = 4 rows.
         ParticleResourceSlot *a = slot(20), *b = slot(0, 40);
         a->owner = &list[0];
         const s32 n = sefCollectPersistentSlots(list, 2);
         if (n != 4) return "rows " + std::to_string(n);
         // The row's kind is 1 although the slot is of kind 20: it is not the particle kind. Index
         // and owner are taken from the slot.
         if (list[2].key != CE200_910 || list[2].index != 1 || list[2].owner != &list[0] || list[2].kind != 1)
           return "row 2";
         if (list[3].index != 40 || list[3].flags != b->flags || list[3].scale[0] != 1) return "row 3";
         // A start equal to the list's length must return it unchanged and write nothing, as row
         // 64 would lie behind the array. The zero key in row 0 shows the collector did not wrap
         // round either.
         return sefCollectPersistentSlots(list, 64) == 64 && list[0].key == 0 ? "" : "past 64";
       }},
      {"the slot's transform: rotated, scaled and placed",
       [this]() -> std::string {
         ParticleResourceSlot *r = slot(9);
         // With no turn, the upper three rows are a pure scale, so the diagonal shows 2, 3 and 4
         // directly. The position goes into the last row.
         const f32 at[4] = {1, 2, 3, 1}, turn[4] = {0, 0, 0, 0}, size[4] = {2, 3, 4, 1};
         sefSetSlotTransform(r, at, turn, size);
         const ZglMatrix &m = r->matrix;
         if (m.m[0][0] != 2 || m.m[1][1] != 3 || m.m[2][2] != 4) return "scale";
         if (m.m[3][0] != 1 || m.m[3][1] != 2 || m.m[3][2] != 3 || m.m[3][3] != 1) return "place";
         // Null for all three gives the identity matrix, but the stored position keeps its earlier
         // value of 1: the matrix is rebuilt without overwriting the slot's own vectors.
         sefSetSlotTransform(r, nullptr, nullptr, nullptr);
         return std::memcmp(&r->matrix, &zglIdentityMatrix, sizeof r->matrix) == 0 && r->position[0] == 1 ? ""
                                                                                                           : "unit";
       }},
  };
  for (const auto &c : cases) {
    // The framework has already called SetUp once for the test. Calling it again before each case
    // clears the slots of the previous one, since TearDown does not run in between. It must
    // therefore stand being repeated.
    SetUp();
    EXPECT_EQ(c.run(), "") << c.what;
  }
}

TEST_F(ParticleSlots, BadAsksMakeNothingAndSaySo) {
  const std::string record(SEF_PARTICLE_IMAGE_RECORD_BYTES, '\0');
  // Seven pairs, so even the ask for seven emitters points at real memory.
  const SefImagePair pairs[7] = {};
  const struct {
    const char *what;
    std::function<void *()> make;
    const char *said;
  } cases[] = {
      {"seven emitters",
       [&pairs] { return sefCreateResourceSlot(CE200_910, pairs, 9, nullptr, nullptr, nullptr, 7, -1, 1); },
       "effect: ce200_910 asks kind 9 with 7 emitters, none made"},
      {"no emitter",
       [&pairs] { return sefCreateResourceSlot(CE200_910, pairs, 9, nullptr, nullptr, nullptr, 0, -1, 1); },
       "effect: ce200_910 asks kind 9 with 0 emitters, none made"},
      {"kind 30",
       [&record] { return sefCreateKindResourceSlot(CE200_910, record.data(), 30, nullptr, nullptr, nullptr, -1); },
       "effect: ce200_910 names particle kind 30, none made"},
      {"kind -1",
       [&record] { return sefCreateKindResourceSlot(CE200_910, record.data(), -1, nullptr, nullptr, nullptr, -1); },
       "effect: ce200_910 names particle kind -1, none made"},
      {"kind 25 asked directly",
       [&pairs] { return sefCreateResourceSlot(CE200_910, pairs, 25, nullptr, nullptr, nullptr, 2, -1, 0); },
       "effect: ce200_910 asks kind 25 with 2 emitters, none made"},
      {"no record",
       [] { return sefCreateKindResourceSlot(CE200_910, nullptr, 9, nullptr, nullptr, nullptr, -1); },
       "effect: ce200_910 has no particle image record, none made"},
      {"a slot past the table",
       [&record] { return sefCreateKindResourceSlot(CE200_910, record.data(), 9, nullptr, nullptr, nullptr, 192); },
       "effect: no free resource slot for ce200_910 (asked 192)"},
  };
  // Taken before the refusals and compared after all of them. An ask that takes a cell and then
  // fails has to give it back.
  const std::string heap = [] {
    std::string out;
    for (CellHead *c = smPoolSmall.first; c; c = c->next) out += std::to_string(c->size) + " ";
    return out;
  }();
  for (const auto &c : cases) {
    zt::StderrCapture err;
    EXPECT_EQ(c.make(), nullptr) << c.what;
    const std::string text = err.take();
    EXPECT_NE(text.find(c.said), std::string::npos) << c.what << ": " << text;
    // Finding the expected text is not enough, as a second message could follow it. Counting the
    // prefix makes sure that a refusal is reported once.
    EXPECT_EQ(zt::occurrences(text, "effect: "), 1u) << c.what << ": one line\n" << text;
  }
  std::string after;
  for (CellHead *c = smPoolSmall.first; c; c = c->next) after += std::to_string(c->size) + " ";
  EXPECT_EQ(after, heap);
  // inUse is a pointer, and null marks a free slot.
  for (const ParticleResourceSlot &r : sefResourceTable) EXPECT_EQ(r.inUse, nullptr);
}

TEST_F(ParticleSlots, ASmallHeapWithoutRoomMakesNothing) {
  // Slots of kind 19 (5 rings of 128 handles, 1,280 bytes) until the heap
  // is out, well before the table.
  s32 made = 0;
  while (slot(19) && made < SEF_RESOURCE_SLOTS) ++made;
  // The lower bound shows that the heap held at least 91 slots' rings, 91 * 1,280 = 116,480 bytes.
  // The upper bound shows that the loop did not run on to the end of the table.
  EXPECT_GT(made, 90);
  EXPECT_LT(made, 110);
  // The loop's last ask has already been refused and has printed its message. Capturing from here
  // on catches just the text of the next one.
  zt::StderrCapture err;
  EXPECT_EQ(slot(19), nullptr);
  EXPECT_NE(err.take().find("effect: no small-heap room for the rings of ce200_910"), std::string::npos);
}

// Starts of particle keys from their key records in the resident pack.
class ParticleStarts : public zt::EffectLoads {
 protected:
  // The base fixture is prepared first, then the effects are reset and the scheduler is started on
  // top of it. TearDown goes the other way and resets the effects before the base is taken down.
  void SetUp() override {
    zt::EffectLoads::SetUp();
    _sefBattleMode = 0;
    sefResetAll();
    sefInitScheduler();
  }
  void TearDown() override {
    sefResetAll();
    zt::EffectLoads::TearDown();
  }
  // As a member, this outlives TearDown, so the scripts still exist while sefResetAll runs there.
  zt::ResidentScripts scripts;
};

TEST_F(ParticleStarts, AParticleKeyStartsASlotWithItsEmittersTextures) {
  scripts.clear();
  // The record names picture 1 and palette 2, which match the ids given to the two items below.
  // The script that serves key ce200_910 is called ce200_900.
  scripts.add("ce200_900", zt::game2_particle_key_record(1, 2));
  EffectImageItem &tex = _imageMapper[0].items[1], &pal = _imageMapper[0].items[2];
  tex = {};
  tex.inUse = 1;
  tex.kind = SV_ITEM_IMAGE;
  tex.id = 1;
  tex.block = 0x100;
  tex.depth = 8;
  tex.rowSize = 64;
  tex.widthExp = 6;
  tex.heightExp = 5;
  pal = {};
  pal.inUse = 1;
  pal.kind = SV_ITEM_PALETTE;
  pal.id = 2;
  pal.block = 0x200;
  const f32 at[4] = {0, 3, 0, 1};
  auto *r = static_cast<ParticleResourceSlot *>(sefCreateEffectCf(CE200_910, at, nullptr));
  ASSERT_EQ(r, &sefResourceTable[0]);
  EXPECT_EQ(r->kind, 9);
  EXPECT_EQ(r->emitterCount, 4);
  EXPECT_EQ(r->position[1], 3.0f);
  EXPECT_EQ(r->mapperIndex, 0);
  for (s32 e = 0; e < 4; ++e) {
    // The low word of the GS TEX0 value: block 0x100, width 64 / 64 = 1 at bit 14, the 8-bit
    // format 0x13 at bit 20, and the width exponent 6 at bit 26. The height exponent 5 is binary
    // 101 and crosses the word border: its low bits 01 go to bit 30 here.
    EXPECT_EQ(r->emitters[e].texture[0], 0x100u | 1u << 14 | 0x13u << 20 | 6u << 26 | 1u << 30) << e;
    // The remaining high bit of the height exponent is bit 0 of this word, and the palette's block
    // 0x200 starts at bit 5.
    EXPECT_EQ(r->emitters[e].texture[1], 1u | 0x200u << 5 | 0x20000004u) << e;
    EXPECT_EQ(r->emitters[e].delay, f32(e)) << e;
  }
  // The kind has four emitters, so the fifth entry must stay untouched.
  EXPECT_EQ(r->emitters[4].texture[0], 0u);
  // A 4-bit picture, and an emitter whose palette is missing keeps 0.
  tex.depth = 4;
  // A kill by key reaches particle slots as well as effect records.
  sefKillEffect(CE200_910);
  EXPECT_EQ(r->inUse, nullptr) << "killed by key";
  scripts.clear();
  // No item set up here has id 9. The missing palette makes both texture words 0 although picture
  // 1 is there, and the slot is still made.
  scripts.add("ce200_900", zt::game2_particle_key_record(1, 9));
  _imageMapper[0].items[1] = tex;
  r = static_cast<ParticleResourceSlot *>(sefCreateEffectCf(CE200_910, at, nullptr));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->emitters[0].texture[0], 0u);
  EXPECT_EQ(r->emitters[0].texture[1], 0u);
  sefDeleteEffectCf(r);
  // The slot is an element of the global table, not heap memory, so it can still be read after the
  // release.
  EXPECT_TRUE(cleared(*r)) << "freed through the records' door";
}

TEST_F(ParticleStarts, AParticleImageRecordPastItsScriptMakesNothing) {
  scripts.clear();
  std::string record = zt::game2_particle_key_record(1, 2);
  // Two bytes fewer leave the script ending inside the image record. The start has to compare the
  // record's end with the script's length before it reads.
  record.resize(record.size() - 2);
  scripts.add("ce200_900", record);
  zt::StderrCapture err;
  EXPECT_EQ(sefCreateEffectCf(CE200_910, nullptr, nullptr), nullptr);
  EXPECT_NE(err.take().find("effect: the particle image record of ce200_910 reaches past its script"),
            std::string::npos);
  for (const ParticleResourceSlot &r : sefResourceTable) EXPECT_EQ(r.inUse, nullptr);
}

}  // namespace
