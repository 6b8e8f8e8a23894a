// Two small sections of the terminal: the Environmental Simulator, which
// replays places the party has been to (from an event symbol of the field
// only), and the Plug-in Module, the list of owned plug-ins with their
// descriptions from "data\velkard\oxa\oxatxt.bin".
#pragma once
#include "platform/console/types.h"

struct sOxaObject;

constexpr u32 OXA_PLACES = 7;
constexpr u32 OXA_PLUGINS = 6;
constexpr u32 OXA_TEXT_BYTES = 2048, OXA_TEXT_ENTRY = 128, OXA_TEXT_DESCRIPTION = 32;

extern "C" {
// The places' list texts and the scenes they jump to (option above bit 16).
extern const char *const ListText[OXA_PLACES];
extern const s32 OxaSimulationScriptNoTbl[OXA_PLACES];
extern u8 *oxa_text;
extern u8 plugin_folder[16];

void OxaSimulation(void);
void OxaPlugin(void);
void tskOxaSimulationPas(sOxaObject *object, void *work);
void tskOxaSimulationInfo(sOxaObject *object, void *work);
void tskOxaSimulationList(sOxaObject *object, void *work);
void tskOxaPluginPas(sOxaObject *object, void *work);
void tskOxaPluginInfo(sOxaObject *object, void *work);
void tskOxaPluginList(sOxaObject *object, void *work);
void tskOxaPluginExWin(sOxaObject *object, void *work);
// Reads the plug-in texts to `work` aligned to 16 (through the menu loader
// when `loader` is given); the end of the area.
u8 *OxaTextLoad(u8 *work, void *loader);
// Plug-in n's entry (its name; the description 32 bytes on), entry 0 for
// n of 6 or more.
const u8 *OxaPluginTextGet(s32 n);
}

// Places offered at scenario number s.
s32 oxa_places_for(s32 scenario);
