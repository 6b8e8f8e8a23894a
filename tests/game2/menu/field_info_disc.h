// The field-info pages' files through a disc double: whole paths to their
// bytes, bound for the test's life with the folder row "folder 4 info\".
#pragma once
#include <cstring>
#include <map>
#include <string>

#include "common/engine/cd_within.h"
#include "common/formats/table_rows.h"
#include "game2/menu/quest_path.h"

namespace zt {

struct FieldInfoDisc {
  static std::map<std::string, std::string> &files() {
    static std::map<std::string, std::string> f;
    return f;
  }
  FieldInfoDisc() {
    files().clear();
    table_rows_for_tests("folder 4 info\\\n");
    static const CdWithinCalls calls = {
        [](char *path) {
          auto it = files().find(path);
          return it == files().end() ? -1 : (s32)it->second.size();
        },
        [](char *path, void *dest, s32, void *) -> s32 {
          auto it = files().find(path);
          if (it == files().end()) return -1;
          memcpy(dest, it->second.data(), it->second.size());
          return (s32)it->second.size();
        },
        128, 1, (void *)1};
    yg2_path_disc_bind(&calls);
  }
  ~FieldInfoDisc() {
    yg2_path_disc_bind(nullptr);
    table_rows_for_tests(nullptr);
  }
};

}  // namespace zt
