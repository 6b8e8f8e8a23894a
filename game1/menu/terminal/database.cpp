#include "game1/menu/terminal/database.h"

#include "game1/menu/terminal/oxa_main.h"
#include "platform/console/services.h"

extern "C" {

// Until the Database section lands it goes straight back.
void OxaDataBase(void) {
  PC_STUB("terminal", "OxaDataBase");
  OxaChangeTopLevel(OXA_TOP);
}

}  // extern "C"
