// A moving ball (a sphere swept from a start to an end) against a box
// standing on the ground plane: whether it hits, and where it stops,
// optionally sliding along the side it meets. Plain vectors, no state.
#pragma once
#include "game1/engine/math.h"

struct BallBoxRecord {
  const ZglVector *corner[2];  // the box's x-z corners
  const ZglVector *start;      // w: the ball's radius
  const ZglVector *end;
};
static_assert(sizeof(BallBoxRecord) == 16);

constexpr s32 BALL_BOX_SLIDE = 1;

extern "C" {
// The sign (1, -1, 0) of the turn from P->Q to R->T in x-z.
s32 CheckSlope(const ZglVector *p, const ZglVector *q, const ZglVector *r, const ZglVector *t);
// Whether segments S-E and A-B meet in x-z (parallel ones never do).
s32 CheckIntersect(const ZglVector *s, const ZglVector *e, const ZglVector *a, const ZglVector *b);
// 1 when the ball hits the box, with out (if given) where it stops.
s32 CheckBallBoxCollision(ZglVector *out, const BallBoxRecord *record, s32 mode);
}
