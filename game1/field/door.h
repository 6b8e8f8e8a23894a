// Doors: parts of the map model that slide aside, rise or sink when the
// player comes near, when a script signals them or when the player presses
// the action button facing them; a linked second leaf moves as one with
// its door.
#pragma once

#include "game1/actors/map_unit.h"

enum : u8 { DOOR_SLIDE_PLUS_X = 1, DOOR_SLIDE_MINUS_X = 2, DOOR_RISE = 3, DOOR_SINK = 4 };
enum : u8 { DOOR_AUTO = 1, DOOR_EVENT = 2, DOOR_SWITCH = 4, DOOR_HALF_AUTO = 5 };
enum : u8 { DOOR_CLOSED = 0, DOOR_OPENING = 1, DOOR_OPEN = 2, DOOR_CLOSING = 3, DOOR_DRIVEN = 4 };
constexpr f32 DOOR_FAR = 65535.0f;

extern "C" {
void InitMapDoor(sMapUnit *unit);
void MAP_updateUnitDoor(sMapUnit *unit);
void DoorCommonFunc(sMapUnit *unit);
void DoorOpenStanbyFunc(sMapUnit *unit);
void CheckDoorPos(const sMapUnit *unit, ZglVector *point);
f32 CheckDoorDist(const sMapUnit *unit);
s32 CheckDoorSwitch(const sMapUnit *unit);
void AutoDoorOpenFuncSub(sMapUnit *unit);
void AutoDoorFunc(sMapUnit *unit);
void AutoDoorStanbyFunc(sMapUnit *unit);
void AutoDoorOpenOpeFunc(sMapUnit *unit);
void AutoDoorOpenNowFunc(sMapUnit *unit);
void AutoDoorCloseOpeFunc(sMapUnit *unit);
void EventDoorFunc(sMapUnit *unit);
void EventDoorStanbyFunc(sMapUnit *unit);
void EventDoorOpenOpeFunc(sMapUnit *unit);
void EventDoorOpenNowFunc(sMapUnit *unit);
void EventDoorCloseOpeFunc(sMapUnit *unit);
void MjDoorFunc(sMapUnit *unit);
void MjDoorStanbyFunc(sMapUnit *unit);
void HalfAutoDoorFunc(sMapUnit *unit);
void HalfAutoDoorOpenNowFunc(sMapUnit *unit);
void DoubleDoorFunc(sMapUnit *unit);
}
