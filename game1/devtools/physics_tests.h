// The physics test programs: a ball against two boxes through the field's
// ball-box test, any model of a table with its motions under a free camera
// (hair and cloth), a point or directional wind blowing at one model; and
// the point particle they share.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "platform/console/types.h"

// A point moved a frame at a time: the velocity carries what the caller
// moved, damped, into the next frame. The w components are never touched.
struct PointParticle {
  ZglVector position;
  ZglVector previous;
  ZglVector velocity;
  f32 gravity;
  f32 damping;
};
static_assert(offsetof(PointParticle, gravity) == 48);

// A row of the hair test's model table: a model resource id and a name.
struct HairModelRow {
  u32 id;  // 0 ends the table
  char name[12];
};
static_assert(sizeof(HairModelRow) == 16);

typedef void (*PhysicsTest)(void);
constexpr int PHYSICS_TESTS = 3;

extern "C" {
void ppInit(PointParticle *p);
void ppNextStart(PointParticle *p);
void ppNextEnd(PointParticle *p);
void ppCheckWall(PointParticle *p);
void ppMove(PointParticle *p, const ZglVector *v);
void ppSetPos(PointParticle *p, f32 x, f32 y, f32 z);

// Each runs its own frame loop until the exit chord.
void ColliTest(void);
void HairTest(void);
void WindTest(void);
extern const PhysicsTest funclist[PHYSICS_TESTS];
}

// Tests: the hair test's model table (null: the program's own, which the
// release disc's data would fill), and how often it has built its actor.
void hair_models_for_tests(const HairModelRow *rows);
int hair_loads_for_tests(void);
