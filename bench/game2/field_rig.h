// Set-ups the second game's field benchmarks share: a ground block kept
// loaded while it lives, and a field character with an actor and an AI
// record.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "game2/field/enemy.h"
#include "game2/field/geometry.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "support/game2_collision.h"

namespace bench_field {

class Ground {
 public:
  explicit Ground(const zt::Undu2Block &b) {
    const std::string bytes = zt::undu2_block(b);
    words_.reset(new u32[(bytes.size() + 3) / 4]);
    memcpy(words_.get(), bytes.data(), bytes.size());
    mapLoadBlock(words_.get(), (u32)bytes.size());
  }
  ~Ground() { mapLoadBlock(nullptr, 0); }
  Ground(const Ground &) = delete;
  Ground &operator=(const Ground &) = delete;

 private:
  std::unique_ptr<u32[]> words_;
};

inline void place(s32 i, const ZglVector &at) {
  UwamonoRecord &r = uwamonoRecords[i];
  r.position = at;
  memcpy(r.actor->position, &r.position, sizeof r.actor->position);
}

// Record i as a human-sized character on the ground at `at`, its AI
// record taken (null when all are in use), every default motion its own.
inline s32 character(s32 i, const ZglVector &at) {
  UwamonoRecord &r = uwamonoRecords[i];
  r.state = UWAMONO_CHARACTER;
  r.sizeClass = UWAMONO_HUMAN_SIZE;
  r.collisionSize = {0.3f, 1.7f, 0.3f, 1};
  r.parent = -1;
  r.aiState = uwamono_take_state(i);
  r.actor = ZorvActorAlloc();
  place(i, at);
  if (EnepcRecord *e = r.aiState) {
    e->collisionKind = UNDU_KIND_GROUND;
    e->collisionId = -1;
    e->stopRadius = e->giveUpDistance = 1000.0f;
    for (s32 k = 0; k < ENEPC_DEFAULT_MOTIONS; ++k) e->defaultMotions[k] = k;
  }
  return i;
}

}  // namespace bench_field
