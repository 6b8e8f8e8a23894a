// Natives not written yet: each notes once that it was called, gives 0 as
// its result and never suspends its thread. A class's natives leave this
// list as they are written in their own file.
#include "game1/script/natives/natives.h"
#include "platform/core/log.h"

// Defines one placeholder native per use of the macro, with the signature the script machine
// calls. The static counter sits inside the function body, so each native has its own, starting at
// zero, and a call to one does not silence the note of another. Arguments and thread are left
// untouched: a script that calls a wait or waitkey native here runs straight on, and one that
// creates a window or a menu gets a null reference back. The result pointer is tested because it
// may be null. The macro ends with the function's closing brace, so its uses take no semicolon.
#define SCRIPT_NATIVE_STUB(name)                           \
  extern "C" void name(ScriptThread *, u32 *, u32 *result) { \
    static u32 noted;                                      \
    pc_stub_hit("script", #name, &noted);                  \
    if (result) *result = 0;                               \
  }

// zorv/util/Window
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_create__I)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_getSignal__)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_signal__I)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_clear__)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_close__)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_waitkey__I)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_wait__I)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_closeWaitKey__)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_print__Ljava_lang_String_)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_print__aLjava_lang_String_I)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_setSize__II)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_setLocation__II)
SCRIPT_NATIVE_STUB(Java_zorv_util_Window_setName__Ljava_lang_String_)

// zorv/util/Menu
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_create__)
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_addQuery__Ljava_lang_String_)
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_addQuery__aLjava_lang_String_I)
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_addItem__Ljava_lang_String_)
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_getSelected__)
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_setLocation__II)
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_setVisible__Z)
SCRIPT_NATIVE_STUB(Java_zorv_util_Menu_setCursor__I)

// zorv/Sound
SCRIPT_NATIVE_STUB(Java_zorv_Sound_sequencePlay__I)
SCRIPT_NATIVE_STUB(Java_zorv_Sound_sequencePlay__II)
SCRIPT_NATIVE_STUB(Java_zorv_Sound_sequenceStop__I)
SCRIPT_NATIVE_STUB(Java_zorv_Sound_sequenceStop__II)
SCRIPT_NATIVE_STUB(Java_zorv_Sound_effectPlay__III)
SCRIPT_NATIVE_STUB(Java_zorv_Sound_effectStop__I)
SCRIPT_NATIVE_STUB(Java_zorv_Sound_streamPlay__IIII)

// zorv/Movie
SCRIPT_NATIVE_STUB(Java_zorv_Movie_init__I)
SCRIPT_NATIVE_STUB(Java_zorv_Movie_start__I)
SCRIPT_NATIVE_STUB(Java_zorv_Movie_stop__)
SCRIPT_NATIVE_STUB(Java_zorv_Movie_update__)


// zorv/Scene
SCRIPT_NATIVE_STUB(Java_zorv_Scene_start__ILjava_lang_Object_)
SCRIPT_NATIVE_STUB(Java_zorv_Scene_stop__)

// zorv/Stage
SCRIPT_NATIVE_STUB(Java_zorv_Stage_start__ILjava_lang_Object_)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_stop__)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_play__Ljava_lang_String_)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setPartsLast__I)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setPartsLastReset__)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setColor__FFF)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setFade__IIFFF)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setEventFade__IFFFIFFF)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setFrameRender__II)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setFadeCancel__I)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setVisible__IZ)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setCFBG__II_F)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setEffectRender__I)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_renderCommand__I)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setBgColor__FFF)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_setBgClip__I)
SCRIPT_NATIVE_STUB(Java_zorv_Stage_clrBackBuffer__)
