// What the field asks of the event scripts, which the script manager and the
// script windows give at start-up: a map's and a scene's script loaded and
// started, a method of the stage script called (with one or two numbers),
// the script camera's records stilled, whether a script window is open, and
// the window that tells of an item got. Unset: nothing runs, no window.
#pragma once
#include "platform/console/types.h"

struct FieldScripts {
  void (*load)(const char *name);
  void (*exec)(void);
  void (*load_path)(const char *path);
  void (*exec_path)(void);
  void (*call)(const char *method);
  void (*call_i)(const char *method, s32 value);
  void (*call_ii)(const char *method, s32 value1, s32 value2);
  void (*camera_init)(void);
  s32 (*window_active)(void);
  u16 *(*item_window)(const char *text);
};
void field_set_scripts(const FieldScripts &scripts);

void field_script_load(const char *name);
void field_script_exec(void);
void field_script_load_path(const char *path);
void field_script_exec_path(void);
void field_call_method(const char *method);
void field_call_method_i(const char *method, s32 value);
void field_call_method_ii(const char *method, s32 value1, s32 value2);
void field_script_camera_init(void);
s32 field_script_window_active(void);
u16 *field_item_window(const char *text);
