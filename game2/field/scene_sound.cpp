// Until the scene's sound banks are built there are no descriptor tables or
// voice records to clear.
#include "game2/field/scene_sound.h"

#include "platform/console/log.h"

extern "C" {

void resResetDescriptorTables(void) { PC_STUB("field", "resResetDescriptorTables: no sound descriptors yet"); }

void resClearRecordTable(void) { PC_STUB("field", "resClearRecordTable: no voice records yet"); }
}
