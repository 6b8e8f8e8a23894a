// A script machine over the fixture packs for one test: the fixture
// java/lang in slot 0, the compiled scripts and native declarations in
// slot 1, a fresh heap, the class world started.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game1/script/vm.h"
#include "support/class_pack.h"

namespace zt {

// Bytes of the two fixture packs, built once per process.
const std::string &fixture_lang_pack();
const std::string &fixture_classes_pack();

class ScriptRig {
 public:
  explicit ScriptRig(bool natives = true, u32 heap_bytes = 0x100000);
  ~ScriptRig();
  ScriptClass *load(const char *name);
  ScriptMethod *method(const char *cls, const char *name, const char *descriptor = "()V");
  // Runs a static method synchronously on a new SYSTEM thread.
  ScriptThread *run(const char *cls, const char *name, int frames = 64, int words = 4096);
  // A DEFAULT thread that JTHREAD_cntl steps through `name` of `cls`.
  ScriptThread *start(const char *cls, const char *name, int frames = 8, int words = 256);
  std::string statics(const char *cls);
  // The word of a static int field.
  s32 static_int(const char *cls, const char *field);
  void *heap() { return region_.data(); }

 private:
  std::vector<u32> region_;
  std::unique_ptr<LoadedPack> lang_, classes_;
};

}  // namespace zt
