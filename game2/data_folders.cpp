#include "game2/data_folders.h"

#include "common/formats/table_rows.h"
#include "platform/console/log.h"

namespace {

// Release-disc data: empty here, filled by the test rows `folder N`; the
// menu's is the UI folder all its other files are read from.
struct FolderRow {
  const char *setting;  // what the log names
  const char *name;
};
const FolderRow kFolders[DATA_FOLDERS] = {
    {"battle designer's", ""},  {"menu designer's", "nerumato\\"},         {"display designer's", ""},
    {"conversation designer's", ""}, {"field-info designer's", ""}, {"effect designer's", ""},
};

struct Said {
  u32 flags[DATA_FOLDERS];
};
Said said;

}  // namespace

const char *data_folder(DataFolder folder) {
  if (folder < 0 || folder >= DATA_FOLDERS) return "";
  const FolderRow &row = kFolders[folder];
  const char *name = row.name[0] ? row.name : table_row_text("folder", folder);
  if (name && name[0]) return name;
  if (pc_log_first(&said.flags[folder]))
    pc_log("data: the %s data folder is not set (table folder, row %d): its files are not read", row.setting,
           (int)folder);
  return "";
}
