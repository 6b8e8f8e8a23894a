// The robot game's heaps over buffers of the tests' own, with an empty
// registry and file-system mode stack and the reports counted from zero;
// at the end the singletons go and the normal heap must be empty again.
#pragma once
#include <gtest/gtest.h>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"

namespace robot_rig {

class RobotHeaps : public testing::Test {
 protected:
  void SetUp() override {
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), data_, sizeof data_);
    zrg_filesys_reset();
    RgSingletonIDClear();
    rg_report_reset_for_tests();
  }
  void TearDown() override {
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
  }
  alignas(16) static inline u8 normal_[64 * 1024];
  alignas(16) static inline u8 data_[64 * 1024];
};

}  // namespace robot_rig
