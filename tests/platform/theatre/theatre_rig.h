// A theatre on temporary folders: memory card 1, the mods folder and the
// variables the theatre reads, all back to their start around each test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "platform/movie/movie.h"
#include "platform/theatre/theatre.h"
#include "platform/theatre/theatre_internal.h"
#include "support/temp_dir.h"

namespace zt {

class TheatreRig : public ::testing::Test {
 protected:
  static constexpr const char *kVars[] = {"ZORV_PC_THEATRE_DIR", "ZORV_PC_THEATRE_ALL", "ZORV_PC_NO_SUBTITLES",
                                          "ZORV_PC_THEATRE_PAK", "ZORV_PC_THEATRE_SHOT", "ZORV_PC_ORIGINAL",
                                          "ZORV_AUTOSAVE_DIR",   "XDG_DATA_HOME"};
  void SetUp() override {
    for (const char *v : kVars) unsetenv(v);
    setenv("ZORV_PC_MODS_DIR", (tmp / "mods").c_str(), 1);
    // No pack beside the test program or in its working folder is found.
    setenv("ZORV_PC_THEATRE_PAK", (tmp / "no.pak").c_str(), 1);
    fresh("data");
  }
  // A new data folder (memory card 1 in it) and the theatre at its start.
  void fresh(const std::string &data) {
    data_ = tmp / data;
    setenv("ZORV_SAVE_DIR", (data_ + "/memcard0").c_str(), 1);
    mc_reset();
    theatre_reset();
  }
  void TearDown() override {
    pc_movie_set_theatre(nullptr);
    pc_mc_set_save_closed(nullptr);
    theatre_reset();
    mc_reset();
    for (const char *v : kVars) unsetenv(v);
    unsetenv("ZORV_SAVE_DIR");
    unsetenv("ZORV_PC_MODS_DIR");
  }
  std::string card(const std::string &rel) const { return data_ + "/memcard0/" + rel; }
  std::string sidecar(const std::string &slot) const { return data_ + "/event_theatre/" + slot + ".txt"; }
  // The row of a key.
  static int row(const char *key) { return pc_theatre::find_key(key); }

  TempDir tmp;
  std::string data_;
};

}  // namespace zt
