// Sets a variable of this process for one scope, and puts back what was
// there (or unsets it) at the end.
#pragma once
#include <cstdlib>
#include <string>

namespace zt {

class EnvScope {
 public:
  EnvScope(const char *name, const std::string &value) : name_(name) {
    if (const char *old = getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  EnvScope(const EnvScope &) = delete;
  EnvScope &operator=(const EnvScope &) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace zt
