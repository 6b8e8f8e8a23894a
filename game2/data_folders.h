// The designers' data folders of the second game, one setting each (the
// release disc's names are not in this build): each a folder of the disc's
// archives with its closing backslash.
#pragma once
#include "platform/console/types.h"

enum DataFolder : s32 {
  DATA_FOLDER_BATTLE = 0,
  DATA_FOLDER_MENU = 1,
  DATA_FOLDER_DISPLAY = 2,
  DATA_FOLDER_CONVERSATION = 3,
  DATA_FOLDER_FIELD_INFO = 4,
  DATA_FOLDER_EFFECT = 5,
  DATA_FOLDERS = 6,
};

// The folder's name, "" (said once) when it is not set.
const char *data_folder(DataFolder folder);
