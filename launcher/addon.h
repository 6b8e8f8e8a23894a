// Add-on packs (.zip, .7z) read through an external bsdtar: which members
// belong where in a game's mods folder, their install through a staging
// folder on a thread of its own, the per-add-on install list with backups
// of the files replaced, and the removal that puts them back.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int addon_kind_count = 6;
extern const char *const addon_kind_names[addon_kind_count];

struct AddonMember {
  char *name;  // in the archive, without leading "./"
  char *dest;  // relative to the mods folder
  uint64_t size;
  int32_t kind;
  int32_t exists;
};

struct AddonScan {
  char archive[1024];
  char id[96];
  char name[128];
  int32_t game;  // -1 while unknown
  int32_t votes[3];
  AddonMember *members;
  int32_t member_count;
  int32_t kind_count[addon_kind_count];
  uint64_t kind_bytes[addon_kind_count];
  uint64_t total_bytes;
  int32_t left_out;  // regular files not taken, READMEs and LICENSEs not counted
  int32_t links;     // links and other non-regular members
  int32_t existing;
  uint64_t existing_bytes;
  char first_left_out[160];
  int32_t member_cap;
};

struct AddonStatus {
  uint64_t bytes_done;
  uint64_t bytes_total;
  int32_t files_done;
  int32_t files_total;
  int32_t done;
  int32_t ok;
  int32_t installed;
  int32_t kept;
  char message[300];
};

struct InstalledAddon {
  char id[96];
  char name[128];
  int32_t files;
};

struct AddonJob;

int addon_is_archive(const char *path);
// 0 with a filled scan, -1 with the user's text in err.
int addon_scan(const char *bsdtar, const char *archive, AddonScan *scan, char *err, size_t err_size);
void addon_plan_free(AddonScan *scan);
int addon_check_dest(AddonScan *scan, const char *mods_folder);
uint64_t addon_free_bytes(const char *path);
// The scan stays the caller's and must outlive the job.
AddonJob *addon_install_start(const AddonScan *scan, const char *bsdtar, const char *mods_folder, int replace);
void addon_install_status(AddonJob *job, AddonStatus *status);
void addon_install_cancel(AddonJob *job);
void addon_install_free(AddonJob *job);
int addon_list_installed(const char *mods_folder, InstalledAddon *out, int max);
int addon_remove(const char *mods_folder, const char *id, char *msg, size_t msg_size);

// A relative path of "/"-separated components that are not empty, "." or
// "..", and hold no control byte, ":" or "\".
int path_safe(const char *path);
int is_serial(const char *text, size_t len);
int ieq(const char *a, const char *b);
// Removes the folder and everything in it without following links; 0 when
// nothing is left.
int remove_tree(const char *path);
void prune_dirs(const char *root, const char *path);
