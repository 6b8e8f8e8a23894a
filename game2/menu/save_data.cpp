#include "game2/menu/save_data.h"

extern "C" {
SaveDataRecord SaveData;
}
