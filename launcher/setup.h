// The first game's first-time setup: its loose disc files copied out once
// per image, the list of the disc's movies and streams, and the plan of
// their conversion into the mods folder.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "launcher/disc.h"

enum MediaKind : int32_t { media_pss = 0, media_vds = 1, media_vdm = 2, media_ipu = 3 };

struct MediaEntry {
  char name[64];  // movies upper-cased, streams as found
  uint64_t offset;
  uint32_t size;
  int32_t kind;
};

enum ConvState : int32_t { conv_pending = 0, conv_running = 1, conv_done = 2, conv_failed = 3, conv_present = 4 };

struct ChildProcess;

struct ConvItem {
  MediaEntry media;
  char out[1024];
  int32_t state;
  uint64_t done;
  ChildProcess *child;  // the running item's ffmpeg, so a cancel can end it
};

struct ConvPlan {
  ConvItem *items;
  int32_t count;
  char disc_path[1024];
  char ffmpeg[1024];
  char log[1024];
  pthread_mutex_t lock;
  pthread_t threads[16];
  int32_t nthreads;
  std::atomic<int> cancel;
  int32_t next;
  int32_t live;  // workers not yet ended
};

struct ConvStatus {
  int32_t movies_done, movies_total, music_done, music_total, failed;
  double fraction;  // of the bytes
  int32_t finished;
  char name[96];  // the largest running item
};

// A growing list of media entries; one entry per kind and name.
struct MediaList;
MediaList *media_list_new();
// The kind a file of this name would be listed as, or -1; an IPU file counts
// only outside folders.
int media_kind(const char *name, size_t len, bool in_folder);
int add_media(MediaList *list, const char *name, uint64_t offset, uint32_t size);
// Hands the entries over (caller frees them) and frees the list.
int media_list_take(MediaList *list, MediaEntry **out);

int prepare(char *err, size_t err_size);
bool launch_ready();
int read_source(char *buf, size_t size);
int disc_extract_loose(DiscImage *disc, const char *dir, char *err, size_t err_size);
// Every movie and stream of the disc, archive entries first (caller frees).
int disc_media(DiscImage *disc, MediaEntry **out);
ConvPlan *conv_plan(const char *disc_path, const MediaEntry *media, int count, const char *mods_dir,
                    const char *ffmpeg, const char *log);
int conv_missing(const ConvPlan *plan);
int conv_total(const ConvPlan *plan);
// Largest items first, on max(1, min(threads, 16)) workers.
void conv_start(ConvPlan *plan, int threads);
void conv_status(ConvPlan *plan, ConvStatus *status);
// Cancels, kills running conversions, joins the workers and frees.
void conv_free(ConvPlan *plan);
int conv_ffmpeg_works(const char *ffmpeg);
// Workers for this many processors.
int conv_threads_for(int cpus);
// The first game's setup is done: the loose files come from the disc-1
// image, which opens, has media, and every conversion output is there.
bool setup_complete();
