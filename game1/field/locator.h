// The map's locators: places that start an event when an actor reaches
// them. Least form until the locators land.
#pragma once
#include "platform/core/types.h"

struct sActor;

extern "C" {
// Starts the event of a locator the actor stands in.
void Check_Locater(sActor *actor);
}
