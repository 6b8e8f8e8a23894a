// One conversion of the first-time setup through an external ffmpeg:
// movies (PSS with their demultiplexed sound, IPU) into MP4, PS-ADPCM
// streams (VDS stereo, VDM mono) decoded here and piped in as raw samples
// for Ogg Vorbis. Runs on a conversion worker.
#pragma once
#include <atomic>
#include <cstdint>

#include "launcher/disc.h"
#include "launcher/setup.h"

// 0 on success; -1 on failure or cancellation (no output, no ".part").
int convert_movie(ConvPlan *plan, ConvItem *item, DiscImage *image);
int convert_stream(ConvPlan *plan, DiscImage *image, ConvItem *item);

// Appends the sound of the program stream at [offset, offset + size) of the
// image (private stream 1 payloads) to fd; the bytes appended. Stops early
// when `cancel` is set.
int64_t pss_demux_audio(DiscImage *image, uint64_t offset, uint64_t size, int fd, const std::atomic<int> *cancel);
