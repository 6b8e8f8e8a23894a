// Memory card 1 as a fresh temporary folder for a test's life: the card's
// paths decided again over it, and forgotten at its end.
#pragma once
#include <string>

#include "support/env_scope.h"
#include "support/temp_dir.h"

namespace zt {

class CardFolder {
 public:
  CardFolder();
  ~CardFolder();
  CardFolder(const CardFolder &) = delete;
  CardFolder &operator=(const CardFolder &) = delete;
  const std::string &path() const { return dir_.path(); }
  std::string operator/(const std::string &rel) const { return dir_ / rel; }

 private:
  TempDir dir_;
  EnvScope env_;
};

}  // namespace zt
