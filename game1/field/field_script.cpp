/*
 * Keeps one table of script callbacks and passes each field request to its entry, skipping entries
 * that are null, so a table may be filled in part.
 */
#include "game1/field/field_script.h"

namespace {
// Static storage starts it all null, so requests made before field_set_scripts do nothing.
FieldScripts fs;
}  // namespace

// Replaces the whole table: a null entry in `scripts` drops the callback set before.
void field_set_scripts(const FieldScripts &scripts) { fs = scripts; }

void field_script_load(const char *name) {
  if (fs.load) fs.load(name);
}
void field_script_exec(void) {
  if (fs.exec) fs.exec();
}
void field_script_load_path(const char *path) {
  if (fs.load_path) fs.load_path(path);
}
void field_script_exec_path(void) {
  if (fs.exec_path) fs.exec_path();
}
void field_call_method(const char *method) {
  if (fs.call) fs.call(method);
}
void field_call_method_i(const char *method, s32 value) {
  if (fs.call_i) fs.call_i(method, value);
}
void field_call_method_ii(const char *method, s32 value1, s32 value2) {
  if (fs.call_ii) fs.call_ii(method, value1, value2);
}
void field_script_camera_init(void) {
  if (fs.camera_init) fs.camera_init();
}
s32 field_script_window_active(void) { return fs.window_active ? fs.window_active() : 0; }
u16 *field_item_window(const char *text) { return fs.item_window ? fs.item_window(text) : nullptr; }
