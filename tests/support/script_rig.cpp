/*
 * Starts a script machine over two fixture packs that are built once per process, in a heap region
 * the rig itself owns. The constructor hands the region to the system, registers both packs and
 * then starts the VM; lookups and thread helpers all go through load to find their class. The
 * machine's state is global, so the destructor puts it back to empty for the next rig.
 */
#include "support/script_rig.h"

#include <gtest/gtest.h>

#include "tools/script_statics.h"

namespace zt {

const std::string &fixture_lang_pack() {
  static const std::string bytes = pdb_pack(class_files(java_fixture_dir("lang")));
  return bytes;
}

const std::string &fixture_classes_pack() {
  static const std::string bytes = pdb_pack(class_files(java_fixture_dir("classes")));
  return bytes;
}

// heap_bytes must be a multiple of 4: the region is counted in u32 words (0x100000 bytes give
// 0x40000 words), while the system is told the byte count.
ScriptRig::ScriptRig(bool natives, u32 heap_bytes) : region_(heap_bytes / 4) {
  lang_ = std::make_unique<LoadedPack>(fixture_lang_pack());
  classes_ = std::make_unique<LoadedPack>(fixture_classes_pack());
  JNI_initSystem(region_.data(), heap_bytes);
  EXPECT_TRUE(jvm_pack_check(lang_->data(), lang_->size()));
  EXPECT_TRUE(jvm_pack_check(classes_->data(), classes_->size()));
  JNI_loadClassDB(0, lang_->data());
  JNI_loadClassDB(1, classes_->data());
  initVM();
  EXPECT_NE(classObject, nullptr);
  EXPECT_NE(classString, nullptr);
  if (natives) JNI_loadNativeClass();
}

// Members are destroyed after this body, so the region and the packs still exist while the globals
// that refer to them are cleared.
ScriptRig::~ScriptRig() {
  jvm_native_override_for_tests(nullptr, nullptr);
  jvm_set_debug_print(nullptr);
  jvm_set_event_running(nullptr);
  jthreadResetFunc = nullptr;
  initClassDB();
  xheap_init(0, nullptr, 0);
  jthreadTop = jthreadCurrent = initVMThread = nullptr;
}

ScriptClass *ScriptRig::load(const char *name) {
  ScriptClass *c = nullptr;
  loadStaticClass(&c, name);
  return c;
}

ScriptMethod *ScriptRig::method(const char *cls, const char *name, const char *descriptor) {
  return findMethod(load(cls), loadConstString2(name, -1), loadConstString2(descriptor, -1));
}

ScriptThread *ScriptRig::run(const char *cls, const char *name, int frames, int words) {
  ScriptMethod *m = method(cls, name);
  EXPECT_NE(m, nullptr) << cls << "." << name;
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, frames, words);
  if (!m || !t) return t;
  // One word serves as both arguments and result; the result is not handed back, so a test reads
  // its outcome from statics or notes.
  u32 word = 0;
  JNI_callMethod(t, m, &word, &word);
  return t;
}

ScriptThread *ScriptRig::start(const char *cls, const char *name, int frames, int words) {
  ScriptMethod *m = method(cls, name);
  EXPECT_NE(m, nullptr) << cls << "." << name;
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_DEFAULT, frames, words);
  if (!t) return t;
  // Nothing runs here: the thread is only filled in. The class itself is the target, as the method
  // is static.
  t->target = load(cls);
  t->method = m;
  t->step = JTHREAD_default;
  t->flags = JTHREAD_RUNNING;
  return t;
}

std::string ScriptRig::statics(const char *cls) { return script_statics_text(load(cls)); }

s32 ScriptRig::static_int(const char *cls, const char *field) {
  ScriptField *f = lookupClassField(load(cls), loadConstString2(field, -1), 1);
  EXPECT_NE(f, nullptr) << cls << "." << field;
  // The field's value is the address of its word. A missing field fails the expectation and yields
  // 0.
  return f ? *(const s32 *)(uintptr_t)f->value : 0;
}

}  // namespace zt
