#include "game1/field/locator.h"

#include "platform/console/services.h"

// Least form: the map has no locator yet.
extern "C" {
void Check_Locater(sActor *) { PC_STUB("field", "Check_Locater"); }
}
