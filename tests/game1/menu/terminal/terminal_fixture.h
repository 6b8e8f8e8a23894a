// The terminal's sections run one frame at a time outside its loop: the
// print list's fixture, the two task lists and the window area in a block
// of the test's, the save record, pads and field flags cleared, the system
// sounds counted.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/database.h"
#include "game1/menu/terminal/mail.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/menu/terminal/simulation.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "support/game1_sounds.h"
#include "tests/game1/menu/print_fixture.h"

namespace zt_terminal {

class TerminalTest : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    memset(&OxaWork, 0, sizeof OxaWork);
    memset(block_, 0, sizeof block_);
    GameLoopState.flags = 0;
    OxaSimulationNo = 0;
    mail_entry = 0;
    // No menu models outside the terminal's loop: no guide is made.
    models_ = MenuModelTask;
    MenuModelTask = nullptr;
    OxaModelGuide = OxaModelSecond = nullptr;
    zt::system_sounds_start();
    oxa_task = (sTaskList *)block_;
    task_xmx = (sTaskList *)zglTaskInitial(oxa_task, OXA_TASKS, nullptr);
    OxaWorkEnd = OxaWorkEndTop = (u8 *)zglTaskInitial(task_xmx, OXA_TASKS, nullptr);
    // The plug-in texts: "Plug-in n" and "About plug-in n".
    oxa_text = texts_;
    memset(texts_, 0, sizeof texts_);
    for (int n = 0; n < 6; ++n) {
      snprintf((char *)texts_ + 128 * n, 32, "Plug-in %d", n);
      snprintf((char *)texts_ + 128 * n + 32, 96, "About plug-in %d", n);
    }
  }
  void TearDown() override {
    OxaWork.type = OXA_LEAVE;
    zglTaskExecute(oxa_task);
    oxa_task = task_xmx = nullptr;
    OxaWorkEnd = OxaWorkEndTop = nullptr;
    oxa_text = nullptr;
    MenuModelTask = models_;
    OxaModelGuide = OxaModelSecond = nullptr;
    GameLoopState.flags = 0;
    OxaSimulationNo = 0;
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_stop();
    PrintListTest::TearDown();
  }
  // This frame's pad words.
  static void pad(u16 held, u16 pressed = 0, u16 repeat = 0) {
    for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) {
      w->held = held | pressed | repeat;
      w->pressed = pressed;
      w->repeat = repeat;
    }
  }
  // One frame of the terminal's loop: the section, then its windows.
  static void frame(u16 held = 0, u16 pressed = 0, u16 repeat = 0) {
    pad(held, pressed, repeat);
    endPrintInit();
    switch (OxaWork.type) {
      case OXA_TOP: OxaTopMenu(); break;
      case OXA_MAIL: OxaMail(mail_entry); break;
      case OXA_SIMULATOR: OxaSimulation(); break;
      case OXA_PLUGIN: OxaPlugin(); break;
      default: break;
    }
    zglTaskExecute(oxa_task);
  }
  // Frames without input until `done`, at most `most`; false when it never came.
  template <class F>
  static bool until(F done, int most = 200) {
    for (int i = 0; i < most; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // The record of the section's window run by `f`, or null.
  template <class T>
  static T *window(OxaWindowFunc f) {
    for (sTask *t = oxa_task->first; t; t = t->next) {
      const sOxaObject *o = (const sOxaObject *)t->work;
      if (o->function == f) return (T *)o->work;
    }
    return nullptr;
  }
  // The Mail section's argument: 1 opens the newest mail.
  static inline s32 mail_entry = 0;
  static inline sTaskList *models_ = nullptr;
  alignas(16) static inline u8 block_[0x20000];
  alignas(16) static inline u8 texts_[2048];
};

}  // namespace zt_terminal
