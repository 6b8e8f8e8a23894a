// What field objects do once triggered or scripted: item pickups that fly
// to the player and are counted, breakables that break or fall and release
// what they hide, doors in pairs, the trigger points that alert enemies, the
// tweens scripts start, and the parents objects follow.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

enum : s32 {
  UWAMONO_POINTS = 16,
  UWAMONO_PICKUP_KIND = 12,  // map object kinds from here on are item pickups
  UWAMONO_PICKUP_TEXT = 64,
  MAP_OBJECT_RESOURCE_EVENTS = 1,  // the field event table among the map object resources
};

struct UwamonoPoint {
  ZglVector position;
  s16 life;  // -1 free
  f32 radius;
};

extern "C" {
extern UwamonoPoint uwamonoPoints[UWAMONO_POINTS];
// 1 for the odd breakable kinds (1, 3) whose point was raised last.
extern s32 uwamonoTriggerTypeFlag;
// The last pickup's text: the name, "を", the count's two digits and "個".
extern char itemPickupMessageBuffer[UWAMONO_PICKUP_TEXT];
extern const f32 uwamonoDoorOpenTurnAngle;

void uwamonoResetPoints(void);
// The first free point takes them; -1 when all 16 live.
s32 uwamonoAddPoint(const ZglVector *position, s32 life, f32 radius);
// Characters within a live point's radius are alerted; each point ages.
void uwamonoUpdatePoints(void);

// Pickups near the player fly to it, are counted on the flight's second
// frame, shrink from its middle and are released at its end.
void uwamonoUpdateItemPickups(void);
void uwamonoStartItemFlight(s32 record);

// A breakable breaks: its effect, sound and point, what it hid let out.
void uwamonoTriggerRecord(s32 record);
// A breakable falls over (type 3, or 5 unless fallen) over `frames`.
void uwamonoStartPairMove(s32 record, s32 type, s32 frames);
// A door and its partner open (0), close (1) or change pose (2).
void uwamonoSetPairMode(s32 record, s32 mode);

void uwamonoStartScale(s32 record, const ZglVector *scale, s32 frames);
void uwamonoStartTransparency(s32 record, s32 frames, s32 value);
// Makes `parent` (-1 none) the record's parent with follow mode `mode`.
void uwamonoSetTarget(s32 record, s32 parent, s32 mode);
// A move of the record (states 1, 2, 4, 6, 7) to `target` over `frames`
// (0: there at once, on the ground with `onGround`); a character takes
// `motion` (-1 none) and turns toward the target, back to mode 0 at the
// end with `endMotionFlag` 1.
void uwamonoStartMove(s32 record, const ZglVector *target, s32 frames, s32 onGround, s32 motion, s32 endMotionFlag);
}
