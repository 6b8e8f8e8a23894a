// The launcher's process-wide state: folders, settings, disc checks, the
// first-time setup and the command line. Only the main thread changes it.
#pragma once
#include <cstdint>
#include <sys/types.h>

#include "launcher/settings.h"

struct ConvPlan;

constexpr int game_argv_slots = 72;
constexpr int wrapper_args_max = 64;
constexpr int cands_max = 8;

struct LauncherState {
  char exe_dir[1024];
  char bin_dir[1024];
  char conf_dir[1024];
  char conf_file[1024];
  char data_dir[1024];
  char mods_root[1024];
  char mods_dir[1024];
  char extract_dir[1024];
  char log_path[1024];
  char ffmpeg_cmd[1024];
  char bsdtar_cmd[1024];

  LauncherSettings set;
  char disc_err[2][200];  // empty: the slot is usable

  int32_t setup_state;  // 0 idle, 1 converting, 2 finished, 3 ffmpeg missing
  char setup_msg[300];
  uint32_t setup_start;
  ConvPlan *conv;

  int32_t auto_start;
  char addon_path[1024];
  char disc_path[1024];
  char disc_refusal[300];  // why the image on the command line is not used; empty: it is
  const char *game_argv[game_argv_slots];
  int32_t ng_prefix;  // wrapper arguments at the front of game_argv

  // Screen state; the input layer sets mouse_row (-1 none), mouse_side
  // (zone of the last click) and dropped_file.
  int32_t selected;
  int32_t mouse_row;
  int32_t mouse_side;
  char dropped_file[1024];

  int32_t disc_slot;
  int32_t browse_archives;     // the file browser offers add-on packs, not disc images
  char last_addon_dir[1024];   // folder of the last pack chosen in the browser
  char cands[cands_max][1024];
  dev_t cand_dev[cands_max];
  ino_t cand_ino[cands_max];
  int32_t ncands;

  int32_t pad_layout;  // -1 until controller.txt is read
};

extern LauncherState launcher;

// Everything empty, settings at their defaults.
void launcher_state_reset();
