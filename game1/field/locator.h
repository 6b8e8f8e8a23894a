// The map's locators: lines, circles and squares of the collision data's
// point group 7 that start the map script's "KickEvent" when an actor
// crosses them, stands in them or presses the action button in them.
#pragma once
#include "game1/engine/math.h"

struct sActor;

constexpr int LOCATER_MAX = 50;
constexpr u32 LOCATER_GROUP = 0x207;

extern "C" {
extern s16 EventID;     // the locator being kicked
extern u8 FlagExEvent;  // 1 once its event was kicked
// Tests the locators for the actor and kicks at most one.
void Check_Locater(sActor *actor);
// Type 0-7 of locator n, -1 none (or no such locator).
s32 Get_LocaterType(s32 n);
s32 Get_LocaterType_Angle(f32 angle);
// 1 when the actor is in or crosses the locator of points A and B.
s32 Check_InsideID(sActor *actor, const ZglVector *a, const ZglVector *b);
void EventCheck_Line_Button(sActor *actor, const ZglVector *a, const ZglVector *b);
void EventCheck_Line_Touch(sActor *actor, const ZglVector *a, const ZglVector *b);
void EventCheck_Circle_Button(sActor *actor, const ZglVector *a, const ZglVector *b);
void EventCheck_Square_Button_Center(sActor *actor, const ZglVector *a, const ZglVector *b);
void EventCheck_Square_Button(sActor *actor, const ZglVector *a, const ZglVector *b);
void EventCheck_Square_Touch(sActor *actor, const ZglVector *a, const ZglVector *b);
void Call_JavaMethod(sActor *actor);
}

// Locator n's two point records (A with its type angle in w, then B), or
// false past the end of the list.
bool locator_points(s32 n, ZglVector *a, ZglVector *b);
