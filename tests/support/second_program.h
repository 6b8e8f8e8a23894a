// The shared platform as zorvanel2's start-up chooses it, for one scope:
// pc_ph2_init's choices, and the ones before them back at the end.
#pragma once
#include "platform/core/program.h"
#include "platform/ph2/ph2.h"

namespace zt {

class SecondProgram {
 public:
  SecondProgram() : saved_(pc_variant) { pc_ph2_init(); }
  ~SecondProgram() { pc_variant = saved_; }
  SecondProgram(const SecondProgram &) = delete;
  SecondProgram &operator=(const SecondProgram &) = delete;

 private:
  PcVariant saved_;
};

}  // namespace zt
