/*
 * Gives the shared save record its storage.
 */
#include "game1/menu/save_data.h"

extern "C" {
// Starts zeroed, so mailBox holds 0, not the empty mark 255.
alignas(16) sSaveData SaveData;
}
