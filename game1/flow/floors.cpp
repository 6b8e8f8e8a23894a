#include "game1/flow/floors.h"

#include "common/battle/mef_gp.h"
#include "common/engine/exit_chord.h"
#include "common/field/boot_hooks.h"
#include "common/menu/mod_record.h"
#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/battle/battle_after.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/battle/presentation/gr.h"
#include "game1/battle/presentation/mcam.h"
#include "game1/battle/presentation/mef.h"
#include "game1/battle/presentation/mmovie.h"
#include "game1/devtools/capture.h"
#include "game1/devtools/pause_pages.h"
#include "game1/effect/battle_view.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_script.h"
#include "common/engine/hdd.h"
#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/mc.h"
#include "game1/engine/pad.h"
#include "game1/engine/font.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/field/elevator.h"
#include "game1/field/field_debug.h"
#include "game1/field/field_frame.h"
#include "game1/field/field_script.h"
#include "game1/field/map.h"
#include "game1/field/scene.h"
#include "game1/flow/control.h"
#include "game1/flow/game_loop.h"
#include "game1/flow/game_over.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_work.h"
#include "game1/nml/nml.h"
#include "game1/script/natives/runtime.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/twin.h"
#include "game1/script/script_manager.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"

namespace {

// The model renderer's list, which the render step flushes each frame.
const ZglRenderModels kModels = {
    nmlModelConstruct,           nmlModelFlush,      nmlModelFlushClear, nmlModelIsBackBufferRequest,
    nmlModelSendPacketChangeSignal, nmlModelDirectSend,
};

// The battle's presentation, which the effects drive.
const EffectBattleView kBattleView = {
    MCamSet,  MCamMove,    MCamStopMove, MCamIsMoving,  MCamGetCurrentCoord, MCamShake,     MMvPlay,     MMvIsPlaying,
    mapDispOn, mapDispOff, mapMulGet,    mapMulSet,     MEfCreate,           MEfObjExec1st, MEfObjExec2nd, grPacketSend,
    nusumeGet,
};

// The battle's rules and files the menus show.
const MenuBattleRules kBattleRules = {
    calcTotalParaMenu, calcSpecEquipOrg, calcTakeEpGetMenu, calcUseItemMenu,
    calcUseEtherMenu,  dataFpkAdrGet,    dataMotNameGetMenu,
};

// The event scripts the field runs.
const FieldScripts kFieldScripts = {
    SCRIPT_load,  [] { SCRIPT_exec(); }, SCRIPT_load2,  [] { SCRIPT_exec2(); }, CallMethod,
    CallMethod_I, CallMethod_II,         TCAMERA_init,  WIN_checkActiveWindow,  createItemGetWin,
};

// The boot screens' frame: the control flow's card step and frame end (the
// tests' doubles when they set them), the font's direct print.
s32 boot_card_step() { return control_calls().mc_main(); }
void boot_frame_end() { control_calls().sleep(); }
void quit_frame_end() { zglSleep(); }

const ZglVector *player_position() { return GameLoopState.player ? &GameLoopState.player->position : nullptr; }

}  // namespace

void game1_floors_bind(void) {
  // The engine: the scene it renders, the control thread it starts, the
  // save record's flags, the menu's window texture, the listener.
  zglRenderSetModels(&kModels);
  zglRenderSetEffects(sefDrawEffect3D);
  zglThreadSetControl(ControlEntry);
  boot_hooks_bind({boot_card_step, boot_frame_end, zglFontPrintDirectOT});
  // The test programs' way out and frame end: the first pad, zglSleep.
  dev_exit_chord_bind({&PadData[0].word1.held, &PadData[0].word1.pressed, zglSleep});
  zmod_record_bind(quit_frame_end);
  zglFlagsBind(SaveData.flags, sizeof SaveData.flags);
  zglFontSetWindowTexture(WindowTexAddrGet, WindowTexLoad);
  zglSoundSetListener(player_position);
  // The hard disk: the archive directories it rebuilds, the save folders.
  zgl_hdd_bind({zglCdArcCheck, [](s32 slot) { return zglMcSetFullPath(slot, -1); }});
  // The model renderer: the effects drawn among the models.
  nml_flush_set_effects(sefDrawEffect);
  // The battle's 2D packets: the frame packet they go into, the frame pages
  // and the camera they read.
  grPacketBind({grPacketSendFrame, [] { return (u32)FrameCount; }});
  mef_gp_bind({[] { return (u32)FrameCount; }});
  grViewBind(grView);
  // The effects: the battle's camera, movies, arena map, objects and packets.
  sef_set_battle_view(kBattleView);
  // The shared effect lists: read only within the current script.
  zgl_effect_common_bind(sc_list_word_readable);
  // The map units: the field's picture screen.
  map_unit_set_picture_screen(unit6003_update);
  // The field: the frame's end the developer programs run theirs with, the
  // scenes' intermission screen, the battle's think data of each map, the
  // development tools' debug drawing, the event scripts.
  game_frame_set_draw_sync(GameDrawSync);
  scene_set_intermission(Intermission);
  map_set_think_data(dataThinkDataSet);
  field_debug_set_draw({DispPillar, Debug_Mark});
  field_set_scripts(kFieldScripts);
  // The menus: the battle's rules and files.
  menu_set_battle_rules(kBattleRules);
  // The scripts: the development tools' frame capture.
  runtime_set_capture(gefCaptureStart, gefCaptureEnd);
}
