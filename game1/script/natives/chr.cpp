// zorv/Chr natives. A Chr's "peer" is an ordinary field scripts can write,
// so every native takes its actor through xtk_peer_actor: a receiver that
// is no Chr or holds no actor slot does nothing, answers 0 and is logged
// once per native. Object arguments are class-checked the same way.
#include "game1/script/natives/chr.h"

#include <cstring>

#include "common/field/geometry.h"
#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "game1/actors/sequence.h"
#include "game1/actors/spline.h"
#include "game1/field/enepc.h"
#include "game1/field/geometry.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/peer_natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm_internal.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = PEER_PI;
constexpr u32 kRelative = 0x1;
constexpr PeerRules kRules = {JTHREAD_ALG_CHR, 4, true, true};
// The operand of sizeof is not evaluated, so the null pointer is never followed; the constant is
// the byte size of sActor::work and follows that field if it is resized.
constexpr u32 kControllerBytes = sizeof(((sActor *)nullptr)->work);
constexpr u8 kShadowEnd = 255;

struct ChrState {
  PeerVector scale;  // the Vector4f getScale answers
};
// One instance serves all receivers, so getScale calls on different Chrs go through the same
// PeerVector.
ChrState s;

// Script words are 32 bits wide, and objects, actors and map units travel through them as plain
// addresses. This cast and its reverse, (u32)(uintptr_t), rely on those addresses fitting in 32
// bits.
void *obj(u32 word) { return (void *)(uintptr_t)word; }
// Float arguments arrive as raw bits in a u32 word and are reinterpreted, not converted: the word
// 0x3F800000 reads as 1.0f, not as 1065353216.0f.
f32 fl(u32 word) { return pc_bits_f32(word); }

// The receiver's actor, or null (logged once per native).
sActor *peer_of(const u32 *args, const char *native, u32 *noted) {
  sActor *a = xtk_peer_actor(obj(args[0]));
  if (!a && !*noted) {
    *noted = 1;
    pc_log("script: %s: the receiver is no character with an actor; nothing done", native);
  }
  return a;
}

// Opens a native: declares its own log latch, binds `a` to the receiver's actor, clears the result
// and returns from the enclosing function if there is no actor. It needs parameters named args and
// result, declares locals and holds a return, so it has to stand as a full statement at function
// scope. The result is cleared before the return, so a getter that leaves early later on still
// answers 0.
#define CHR_PEER(native)        \
  static u32 noted_;            \
  sActor *a = peer_of(args, native, &noted_); \
  if (result) *result = 0;      \
  if (!a) return

u32 algorithm(const u32 *args) { return xtk_field_word(obj(args[0]), "algorithm"); }
f32 field_f(const void *o, const char *name) { return pc_bits_f32(xtk_field_word(o, name)); }

// Last step of the sequence natives: the peer_seq_ call has already filled the actor's sequence
// record, and its wait word is handed on here together with the calling script thread and the
// actor's flags.
void wait_on(ScriptThread *t, sActor *a, u32 wait) { peer_wait(t, &a->flags, a, wait, kRules); }

// Whether a move, turn or scale is relative is not an argument of the native. It is bit 0 of the
// receiver's "algorithm" field, read at the moment of the call, so a script has to set the field
// first.
bool relative(const u32 *args) { return (algorithm(args) & kRelative) != 0; }

// The actor of a Chr object argument, or null (logged once per native).
sActor *object_peer(u32 word, const char *native, u32 *noted) {
  sActor *p = xtk_peer_actor(obj(word));
  if (!p && !*noted) {
    *noted = 1;
    pc_log("script: %s: the argument is no character with an actor; nothing done", native);
  }
  return p;
}

// Shared body of the X, Y and Z turns. Forms 0 and 1 take numbers; forms 2 and 3 take a Chr to
// turn by, and that object sits in a different argument word in each.
void rotate(int axis, int form, ScriptThread *t, u32 *args, u32 *result, const char *native) {
  CHR_PEER(native);
  static u32 noted_object;
  actSequenceRec &r = actSequence[a->slot];
  sActor *target = nullptr;
  // Form 2 is (I, Object), so the object is args[2]; form 3 is (Object, F), so it is args[1].
  // Without a usable target the function leaves before the sequence record is touched, and a step
  // already queued there stays as it was.
  if (form >= 2 && !(target = object_peer(form == 2 ? args[2] : args[1], native, &noted_object))) return;
  wait_on(t, a, peer_seq_rotate(*a, r, axis, form, args, relative(args), SEQ_rotate, target));
}

void scale(int axis, int form, ScriptThread *t, u32 *args, u32 *result, const char *native) {
  // Scaling has no form that takes an object, so forms 2 and 3 end here, ahead of the receiver
  // check and with the result left unwritten.
  if (form > 1) return;
  CHR_PEER(native);
  wait_on(t, a, peer_seq_scale(*a, actSequence[a->slot], axis, form, args, relative(args), SEQ_scale));
}

void flag(u32 &word, u32 bit, bool on) { peer_flag(word, bit, on); }
// The u16 twin of flag, needed because ground.flags is 16 bits wide and cannot bind to a u32
// reference. The casts bring the int results of | and & back to 16 bits.
void flag16(u16 &word, u16 bit, bool on) { word = on ? (u16)(word | bit) : (u16)(word & ~bit); }

// Gate for the setArgs and getArgs natives, which take a byte offset from the script: it has to
// pass before a->work is indexed.
bool controller_range(u32 offset, u32 n) { return peer_bytes_inside(offset, n, kControllerBytes); }

// The three spline natives; noted: the receiver's and the argument's logs.
void spline_part(int part, SeqHandler step, ScriptThread *t, u32 *args, u32 *result, const char *native, u32 noted[2]) {
  // Clears the result by hand because CHR_PEER is not used here. The latches come from the caller,
  // so each of the three spline natives logs its own first failure.
  if (result) *result = 0;
  sActor *a = peer_of(args, native, &noted[0]);
  const SplineRec *sp = a ? peer_spline_arg(args[1], native, &noted[1]) : nullptr;
  if (!sp) return;
  // The record is filled before wait_on runs. args[1] is the spline, args[2] the integer that goes
  // with it and args[3] the wait flag; unlike the plain moves, the wait word comes straight from
  // the script.
  peer_seq_spline(actSequence[a->slot], part, sp, args[2], step, kRules);
  wait_on(t, a, args[3]);
}

// One of the actor's three point lights (index args[1]) from args[2..4];
// the actor keeps its own lights from then on.
void set_point_light(sActor *a, ZglVector *table, const u32 *args) {
  // The index is unsigned, so one comparison also turns away negative script values: -1 arrives as
  // 0xFFFFFFFF. A refused index changes neither the flags nor the table.
  if (args[1] > 2) return;
  a->flags |= ACT_F_OWN_ENV;
  // The caller picks the table, colours or positions. Either one switches ACT_D_POINT_LIGHTS on,
  // and only x, y and z are written.
  ZglVector &v = table[args[1]];
  v.x = fl(args[2]);
  v.y = fl(args[3]);
  v.z = fl(args[4]);
  a->draw_flags |= ACT_D_POINT_LIGHTS;
}

}  // namespace

extern "C" {


void copyArgs(void *destination, const void *source, int n) {
  // Copies byte by byte, so neither side needs any alignment; setArgs relies on this for script
  // offsets that are not multiples of 4. A count of zero or less copies nothing.
  u8 *d = (u8 *)destination;
  const u8 *p = (const u8 *)source;
  for (int i = 0; i < n; i++) d[i] = p[i];
}

void CHR_moveXZ(int form, ScriptThread *t, u32 *args, u32 *result) {
  static const char *const names[4] = {"Java_zorv_Chr_move__IFFZ", "Java_zorv_Chr_move__FFFZ",
                                       "Java_zorv_Chr_move__ILjava_lang_Object_Z",
                                       "Java_zorv_Chr_move__Ljava_lang_Object_FZ"};
  // Has to come before CHR_PEER, which indexes names with form.
  if (form < 0 || form > 3) return;
  CHR_PEER(names[form]);
  static u32 noted_object;
  sActor *target = nullptr;
  if (form >= 2 && !(target = object_peer(form == 2 ? args[2] : args[1], names[form], &noted_object))) return;
  // Forms 0 and 1 head for coordinates and run SEQ_moveXZ; forms 2 and 3 head for another Chr and
  // run SEQ_moveChr with target set. For forms 0 and 1 target stays null.
  wait_on(t, a, peer_seq_move(*a, actSequence[a->slot], form, args, relative(args), form <= 1 ? SEQ_moveXZ : SEQ_moveChr,
                              target, kRules));
}

// Generates one exported routine per motion and axis. The # operators build the log names: rot, X
// and form 0 give "Java_zorv_Chr_rotX__IFZ". The kind##_axis paste gives rot_axis or scl_axis,
// which the two defines below turn into rotate and scale, so those defines have to be in force
// wherever this macro is used.
#define CHR_AXIS_ROUTINE(fn, kind, axis, letter)                                                   \
  void fn(int form, ScriptThread *t, u32 *args, u32 *result) {                                    \
    static const char *const names[4] = {"Java_zorv_Chr_" #kind #letter "__IFZ",                   \
                                         "Java_zorv_Chr_" #kind #letter "__FFZ",                   \
                                         "Java_zorv_Chr_" #kind #letter "__ILjava_lang_Object_Z",  \
                                         "Java_zorv_Chr_" #kind #letter "__Ljava_lang_Object_FZ"}; \
    if (form < 0 || form > 3) return;                                                              \
    kind##_axis(axis, form, t, args, result, names[form]);                                         \
  }
#define rot_axis rotate
#define scl_axis scale
CHR_AXIS_ROUTINE(CHR_rotX, rot, 0, X)
CHR_AXIS_ROUTINE(CHR_rotY, rot, 1, Y)
CHR_AXIS_ROUTINE(CHR_rotZ, rot, 2, Z)
CHR_AXIS_ROUTINE(CHR_sclX, scl, 0, X)
CHR_AXIS_ROUTINE(CHR_sclY, scl, 1, Y)
CHR_AXIS_ROUTINE(CHR_sclZ, scl, 2, Z)
#undef rot_axis
#undef scl_axis

void CHR_motion(int form, ScriptThread *t, u32 *args, u32 *result) {
  // Both argument layouts share this body; form 0 is the short one (IIFZ) and form 1 the long one
  // (IIIIIFZ). Form goes on to peer_seq_motion, which gets the untouched argument words.
  CHR_PEER(form == 0 ? "Java_zorv_Chr_mtn__IIFZ" : "Java_zorv_Chr_mtn__IIIIIFZ");
  wait_on(t, a, peer_seq_motion(actSequence[a->slot], form, args, SEQ_motion, kRules));
}

// ---- the natives, in table order

void Java_zorv_Chr_getPlayer__(ScriptThread *, u32 *args, u32 *) {
  // CHR_PEER would be wrong here: the receiver may have no actor yet, as this call is what gives
  // it one. Only its class is checked.
  if (!classJava_zorv_Chr || !JNI_isInstanceOf(obj(args[0]), classJava_zorv_Chr)) return;
  // The current player pointer is stored as it is, so when there is no player the field becomes 0
  // and later natives on this object do nothing.
  xtk_set_field_word(obj(args[0]), "peer", (u32)(uintptr_t)GameLoopState.player);
}

// Where the party leader's model data lie when the scene's arena keeps
// them at fixed addresses.
constexpr s32 kLeaderArenaBytes = (s32)GAME_LEADER_AREA_BYTES;
constexpr uintptr_t kLeaderModel = GAME_LEADER_AREAS[0], kLeaderTexture = GAME_LEADER_AREAS[1],
                    kLeaderJoints = GAME_LEADER_AREAS[2], kLeaderFace = GAME_LEADER_AREAS[3],
                    kLeaderFaceJoints = GAME_LEADER_AREAS[4], kLeaderMotion = GAME_LEADER_AREAS[5];

// The leader's body and face from the fixed addresses; the body is the
// receiver's new peer.
static void build_fixed_leader(void *o) {
  // The leader's id goes into the object's "id" field before getPeer_Chr is called, since that
  // call is given nothing but the object.
  const s32 id = PartyDataGet()->leader_id;
  xtk_set_field_word(o, "id", (u32)id);
  sActor *a = getPeer_Chr(o);
  if (!a) return;
  // The model, texture, joint and motion addresses are assigned before the matrices are allocated
  // and the model wrapper is set, so those calls meet a filled actor.
  a->model = (LexModel *)kLeaderModel;
  a->texture = (u32)kLeaderTexture;
  a->joints = (const void *)kLeaderJoints;
  a->packs[0] = (void *)kLeaderMotion;
  ACT_allocMatrix(a, 170);
  ACT_setModelWrapper(a);
  // The face is a second actor whose id is the leader's plus 0x10000, so leader 3 gets face
  // 0x10003. If it cannot be created, the body is still finished below.
  if (sActor *face = ACT_create(-2, id + 0x10000)) {
    face->model = (LexModel *)kLeaderFace;
    face->joints = (const void *)kLeaderFaceJoints;
    face->texture = 0;
    ACT_allocMatrix(face, 51);
    ACT_setModelWrapper(face);
    // The face gets no shadow of its own: both the type and the flag are cleared, and then it is
    // tied to the body.
    face->shadow_type = 0;
    face->flags &= ~ACT_F_SHADOW;
    ACT_initMotion(face);
    ACT_setRelation(face, a, 0x8200, 1);
  }
  ACT_setHumanHand(a, 0);
  ACT_setMotion(a, 0x8000);
}

void Java_zorv_Chr_setPlayer__(ScriptThread *, u32 *args, u32 *result) {
  void *o = obj(args[0]);
  // The fixed addresses are used only if resource 0 has exactly the leader area's size and
  // resource 1 is a work resource. Otherwise the receiver's existing actor becomes the player.
  const bool fixed = GameResource[0].size == kLeaderArenaBytes && GameResource[1].type == GAME_RESOURCE_WORK;
  // Has to run before CHR_PEER, because it can give the receiver a new peer and the macro reads
  // that field to find the actor made the player.
  if (fixed && classJava_zorv_Chr && JNI_isInstanceOf(o, classJava_zorv_Chr)) build_fixed_leader(o);
  CHR_PEER("Java_zorv_Chr_setPlayer__");
  // The new player is left without an update routine; start or setPeer installs one.
  a->update = nullptr;
  GameLoopState.player = a;
}

// In these one-line wrappers `a` is the argument array, not an actor as elsewhere. The first
// number is the form: 0 for (I, F), 1 for (F, F), 2 for (I, Object) and 3 for (Object, F).
void Java_zorv_Chr_move__IFFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(0, t, a, r); }
void Java_zorv_Chr_move__FFFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(1, t, a, r); }
void Java_zorv_Chr_move__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(2, t, a, r); }
void Java_zorv_Chr_move__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(3, t, a, r); }
// The wrappers are not listed in form order: FFZ is form 1 and comes before IFZ, which is form 0.
// Go by the signature, not by the position.
void Java_zorv_Chr_rotX__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(1, t, a, r); }
void Java_zorv_Chr_rotX__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(0, t, a, r); }
void Java_zorv_Chr_rotX__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(2, t, a, r); }
void Java_zorv_Chr_rotX__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(3, t, a, r); }
void Java_zorv_Chr_rotY__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(1, t, a, r); }
void Java_zorv_Chr_rotY__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(0, t, a, r); }
void Java_zorv_Chr_rotY__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(2, t, a, r); }
void Java_zorv_Chr_rotY__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(3, t, a, r); }
void Java_zorv_Chr_rotZ__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(1, t, a, r); }
void Java_zorv_Chr_rotZ__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(0, t, a, r); }
void Java_zorv_Chr_rotZ__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(2, t, a, r); }
void Java_zorv_Chr_rotZ__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(3, t, a, r); }
void Java_zorv_Chr_sclX__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclX(1, t, a, r); }
void Java_zorv_Chr_sclX__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclX(0, t, a, r); }
void Java_zorv_Chr_sclY__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclY(1, t, a, r); }
void Java_zorv_Chr_sclY__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclY(0, t, a, r); }
void Java_zorv_Chr_sclZ__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclZ(1, t, a, r); }
void Java_zorv_Chr_sclZ__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclZ(0, t, a, r); }
void Java_zorv_Chr_mtn__IIIIIFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_motion(1, t, a, r); }
void Java_zorv_Chr_mtn__IIFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_motion(0, t, a, r); }

void Java_zorv_Chr_move__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  static u32 noted[2];
  spline_part(0, SEQ_moveSPL, t, args, result, "Java_zorv_Chr_move__Lzorv_util_Spline_IZ", noted);
}

void Java_zorv_Chr_rotate__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  static u32 noted[2];
  spline_part(1, SEQ_rotateSPL, t, args, result, "Java_zorv_Chr_rotate__Lzorv_util_Spline_IZ", noted);
}

void Java_zorv_Chr_scale__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  static u32 noted[2];
  // The part number for scale is 3, not the next one after rotate's 1; it is passed through to
  // peer_seq_spline.
  spline_part(3, SEQ_scaleSPL, t, args, result, "Java_zorv_Chr_scale__Lzorv_util_Spline_IZ", noted);
}

void Java_zorv_Chr_start__ILjava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_start__ILjava_lang_Object_");
  actSequenceRec &r = actSequence[a->slot];
  const u32 mode = args[1];
  // Stored ahead of the switch, so a mode without a case, such as 3, is still recorded while
  // a->update keeps its old routine.
  r.update_mode = mode;
  switch (mode) {
    case 0: a->update = ACT_updateDefault; break;
    case 1: {
      r.request = 0;
      // With the clear setting on, the queued steps, the wait flag and started are reset before
      // the new method is looked up and run. With it off, this code leaves the wait flag and
      // started alone.
      if (SCRIPT_methodClearGet()) {
        memset(r.handlers, 0, sizeof r.handlers);
        a->flags &= ~ACT_F_WAIT;
        r.started = 0;
      }
      ScriptMethod *m = peer_find_method(obj(args[0]), args[2]);
      r.script_method = m;
      peer_run_thread(obj(args[0]), m, JTHREAD_defaultChr);
      r.update_mode = 1;
      a->update = ACT_updateSequence;
      // The step handlers are emptied here whatever the clear setting was, after the thread has
      // been set up, so no earlier step is left in the record when the sequence update runs.
      memset(r.handlers, 0, sizeof r.handlers);
      break;
    }
    case 2: a->update = ACT_updatePlayer; break;
    // Returns to the sequence update without looking up a method. Unlike mode 1 it keeps the
    // handlers, so steps already in the record stay there.
    case 4:
      a->update = ACT_updateSequence;
      r.request = 0;
      break;
    case 5:
      r.request = 0;
      r.started = 0;
      a->update = ACT_updateMPack;
      break;
    default: break;
  }
}

void Java_zorv_Chr_stop__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_stop__");
  void *o = obj(args[0]);
  // An object without a thread is allowed; its position and rotation are still written back. The
  // actor's update routine is not changed.
  if (ScriptThread *th = JTHREAD_get(o)) th->flags &= ~JTHREAD_RUNNING;
  peer_translate_to_fields(o, a->position);
  peer_rotate_to_fields(o, a->rotation, false);
}

void Java_zorv_Chr_signal__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_signal__I");
  // Only the low 8 bits are kept, so a signal of 256 reads back from getSignal as 0.
  a->signal = (u8)args[1];
}

void Java_zorv_Chr_getSignal__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getSignal__");
  if (result) *result = a->signal;
}

void Java_zorv_Chr_setRotate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setRotate__");
  const void *o = obj(args[0]);
  // The script fields hold degrees and the actor radians: an rx of 90 becomes 90 / 180 * pi, about
  // 1.571.
  a->rotation[0] = field_f(o, "rx") / 180.0f * kPi;
  a->rotation[1] = field_f(o, "ry") / 180.0f * kPi;
  a->rotation[2] = field_f(o, "rz") / 180.0f * kPi;
}

void Java_zorv_Chr_setTranslate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setTranslate__");
  const void *o = obj(args[0]);
  a->position.x = field_f(o, "px");
  a->position.y = field_f(o, "py");
  a->position.z = field_f(o, "pz");
  // After a jump the ground found at the old place no longer applies, so a new scan is requested,
  // and the height starts from the new y further down.
  a->ground.flags |= UNDU_SCAN_ONCE;
  // The whole word is replaced, not just bit 0: values 1 and 5 both become 2.
  if (a->follow_flags & 1) a->follow_flags = 2;  // the hair starts again where it stands
  a->ground.height = a->position.y;
}

void Java_zorv_Chr_getRotate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getRotate__");
  peer_rotate_to_fields(obj(args[0]), a->rotation, true);
}

void Java_zorv_Chr_getTranslate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getTranslate__");
  peer_translate_to_fields(obj(args[0]), a->position);
}

void Java_zorv_Chr_setVisible__Z(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setVisible__Z");
  // The flag means hidden, so the script's boolean is inverted: true clears it.
  flag(a->flags, ACT_F_HIDDEN, !args[1]);
}

void Java_zorv_Chr_setVisible__IZ(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setVisible__IZ");
  ACT_setVisible(a, args[1], (int)args[2]);
}

void Java_zorv_Chr_setCollision__Z(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setCollision__Z");
  flag(a->flags, ACT_F_GROUND, args[1] != 0);
}

void Java_zorv_Chr_setHand__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setHand__I");
  ACT_setHand(a, (int)args[1]);
}

void Java_zorv_Chr_setArgs__III(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setArgs__III");
  const u32 offset = args[1], value = args[2], n = args[3];
  // n is unsigned, so 0 and negative counts are turned away along with those above 4. This comes
  // before the range check and is not logged.
  if (n < 1 || n > 4) return;
  if (!controller_range(offset, n)) {
    pc_log("script: Chr.setArgs: %u bytes at %u leave the controller area; nothing written", n, offset);
    return;
  }
  peer_args_set(a->work, offset, value, n);
}

void Java_zorv_Chr_getArgs__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getArgs__II");
  const u32 offset = args[1], n = args[2];
  // Leaves without a log; the result is already 0 from CHR_PEER, so a script cannot tell a refused
  // read from a stored 0.
  if (n < 1 || n > 4 || !controller_range(offset, n)) return;
  if (result) *result = peer_args_get(a->work, offset, n);
}

void Java_zorv_Chr_setArgs__ILjava_lang_Object_I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setArgs__ILjava_lang_Object_I");
  const u32 offset = args[1];
  const u32 *o = (const u32 *)obj(args[2]);
  if (!controller_range(offset, 8)) {
    pc_log("script: Chr.setArgs: 8 bytes at %u leave the controller area; nothing written", offset);
    return;
  }
  // 12 bytes cover the words o[0] to o[2], the furthest one read below.
  if (!jvm_object_class(o) || !jvm_object_holds(o, 12)) return;
  // The two words are stored in reverse order: o[2] goes to offset and o[1] to offset + 4.
  const u32 words[2] = {o[2], o[1]};
  copyArgs(a->work + offset, words, 8);
}

void Java_zorv_Chr_getSerial__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getSerial__");
  // The slot is also the index of this actor's record in actSequence.
  if (result) *result = a->slot;
}

void Java_zorv_Chr_getState__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getState__");
  // This is the request word that start clears in modes 1, 4 and 5 and that setPeer clears too.
  if (result) *result = actSequence[a->slot].request;
}

void Java_zorv_Chr_mtnGetRoot__ILzorv_util_Vector4f_(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Chr_setScale__FFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setScale__FFF");
  // w keeps its value, and getScale reports it along with the other three.
  a->scale.x = fl(args[1]);
  a->scale.y = fl(args[2]);
  a->scale.z = fl(args[3]);
}

void Java_zorv_Chr_getScale__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getScale__");
  const u32 v = peer_vector_result(s.scale, a->scale.x, a->scale.y, a->scale.z, a->scale.w);
  if (result) *result = v;
}

void Java_zorv_Chr_rotCNS__ILjava_lang_Object_(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_rotCNS__IFFF(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_setRotCNSParam__IFFFFF(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_relax__II(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Chr_getFlags__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getFlags__");
  if (result) *result = a->flags;
}

void Java_zorv_Chr_setFlags__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setFlags__I");
  // Replaces the whole word, including the bits other natives here handle one at a time, such as
  // hidden, ground, shadow, wait and freeze. To change one bit a script has to read getFlags first
  // and pass the rest back.
  a->flags = args[1];
}

void Java_zorv_Chr_setEdgeFall__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setEdgeFall__I");
  flag16(a->ground.flags, UNDU_FALLBACK_BELOW, args[1] != 0);
}

void Java_zorv_Chr_setShadow__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setShadow__II");
  a->flags |= ACT_F_SHADOW;
  a->shadow_type = (u8)args[1];
  a->shadow_size = (u8)args[2];
}

void Java_zorv_Chr_setShadow__aB(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setShadow__aB");
  const ScriptArray *def = peer_primitive_array(args[1], 'B');
  if (!def) {
    pc_log("script: Chr.setShadow: the definition is no byte array; nothing stored");
    return;
  }
  // The table ends at the first row without a definition buffer, so an empty first row means there
  // is nowhere to store a shape.
  if (!DropShadowDefineTable[0].definition) {
    pc_ps2_break("asm1");
    return;
  }
  ActShadowDefine *row = nullptr, *free_row = nullptr;
  // Looks for the row this actor id already owns, so a second call replaces its definition instead
  // of using up another row. On the way it remembers a free row, marked by mask 0 and id 0xFFFF;
  // with several, the last one seen is used.
  for (ActShadowDefine *d = DropShadowDefineTable; d < DropShadowDefineTable + ACT_SHADOW_ROWS && d->definition; d++) {
    if (d->mask == -1 && d->id == a->id) {
      row = d;
      break;
    }
    if (d->mask == 0 && d->id == 0xFFFF) free_row = d;
  }
  if (!row) row = free_row;
  if (!row) {
    pc_ps2_break("asm1");
    return;
  }
  row->mask = -1;
  row->id = a->id;
  // Whole 3-byte records until the second of two records starting with 255
  // (or a first record starting with 255); a definition that lacks its end
  // is cut at the array's end or the buffer's and given one.
  const u8 *src = (const u8 *)def->elements;
  // Room is one less than the records the buffer holds. Were the buffer 30 bytes, room would be 9
  // and the loop would copy at most 10 records. Trailing bytes that do not fill a record are
  // ignored, so a length of 10 gives 3.
  const u32 records = def->length / 3, room = ACT_SHADOW_DEFINITION / 3 - 1;
  u32 k = 0;
  bool ended = false;
  for (; k < records && k < room + 1; k++) {
    memcpy(row->definition + k * 3, src + k * 3, 3);
    // The k == 0 test lets a first record starting with 255 end the list alone, and also keeps k -
    // 1 from being read before the array.
    if (src[k * 3] == kShadowEnd && (k == 0 || src[(k - 1) * 3] == kShadowEnd)) {
      ended = true;
      k++;
      break;
    }
  }
  if (!ended) {
    static u32 noted;
    if (!noted) {
      noted = 1;
      pc_log("script: Chr.setShadow: a definition without its end pair; cut at %u records", k);
    }
    // Leaves space for the two end records. With a 30-byte buffer room is 9, so k is held at 8 and
    // the end records take 8 and 9. A short definition of 4 records keeps them all and gets its
    // end at 4 and 5.
    if (k > room - 1) k = room - 1;
    memset(row->definition + k * 3, 0, 6);
    row->definition[k * 3] = row->definition[k * 3 + 3] = kShadowEnd;
  }
}

void Java_zorv_Chr_setID__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setID__I");
  // Switching to another ground mesh makes the last scan's result stale, hence the request for a
  // fresh one.
  a->ground.mesh = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_GROUND, args[1]);
  a->ground.flags |= UNDU_SCAN_ONCE;
}

void Java_zorv_Chr_setElevatorMode__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setElevatorMode__I");
  flag16(a->ground.flags, UNDU_MOVING_FLOORS, args[1] != 0);
}

void Java_zorv_Chr_setParent__Lzorv_Chr_III(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setParent__Lzorv_Chr_III");
  static u32 noted_object;
  sActor *parent = object_peer(args[1], "Java_zorv_Chr_setParent__Lzorv_Chr_III", &noted_object);
  if (!parent) return;
  const u32 code = args[2];
  // Bit 15 of the code chooses the kind of link. With it set, args[3] is not used; without it,
  // args[3] is passed on as a 16-bit value.
  if (code & 0x8000)
    ACT_setRelation(a, parent, (u16)code, (int)args[4]);
  else
    ACT_setParent(a, (u16)args[3], parent, (u16)code, (int)args[4]);
}

void Java_zorv_Chr_setMotionFlags__IZ(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setMotionFlags__IZ");
  // The script supplies the mask itself, so one call can set or clear several animation flags
  // together.
  flag(a->anim.flags, args[1], args[2] != 0);
}

void Java_zorv_Chr_setFilter__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setFilter__I");
  switch (args[1]) {
    case 0: a->pre_draw = nullptr; break;
    // Keeps the current pre_draw routine but still reaches the flag change below the switch. An
    // unknown number returns first and changes nothing.
    case 1: break;
    case 2: a->pre_draw = ACT_filterZovu; break;
    case 3: a->pre_draw = ACT_filterStealth; break;
    default: return;
  }
  // This is the flag set_point_light raises, so choosing a filter from 0 to 3 takes it away again.
  a->flags &= ~ACT_F_OWN_ENV;
}

void Java_zorv_Chr_setFilterParam__aF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setFilterParam__aF");
  const ScriptArray *v = peer_primitive_array(args[1], 'F');
  if (!v || v->length < 4) {
    pc_log("script: Chr.setFilterParam: not a float array of 4; nothing set");
    return;
  }
  const f32 *f = (const f32 *)v->elements;
  // The first and third values keep their places while the second and fourth trade: {1, 2, 3, 4}
  // is stored as {1, 4, 3, 2}.
  a->filter[0] = f[0];
  a->filter[1] = f[3];
  a->filter[2] = f[2];
  a->filter[3] = f[1];
}

void Java_zorv_Chr_setClip__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setClip__I");
  flag(a->draw_flags, ACT_D_NO_CLIP, args[1] != 0);
}

void Java_zorv_Chr_setSymmetryY__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setSymmetryY__I");
  flag(a->draw_flags, ACT_D_MIRROR, args[1] != 0);
}

void Java_zorv_Chr_setSortOffset__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setSortOffset__F");
  a->sort_offset = fl(args[1]);
}

void Java_zorv_Chr_setPointLightCol__IFFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setPointLightCol__IFFF");
  set_point_light(a, a->point_colour, args);
}

void Java_zorv_Chr_setPointLightPos__IFFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setPointLightPos__IFFF");
  set_point_light(a, a->point_position, args);
}

void Java_zorv_Chr_setPointLightReset__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setPointLightReset__");
  // Only the colours are zeroed; the positions stay as last set.
  memset(a->point_colour, 0, sizeof a->point_colour);
  a->draw_flags &= ~ACT_D_POINT_LIGHTS;
}

void Java_zorv_Chr_talkto__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_talkto__Ljava_lang_String_");
  const ScriptArray *c = peer_string_chars(args[1]);
  // Keeps the address of the characters, not a copy of the text, so the array has to outlive its
  // use through talk_script. An argument that is no string clears the word.
  a->talk_script = c ? (u32)(uintptr_t)c->elements : 0;
}

void Java_zorv_Chr_touchto__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_touchto__Ljava_lang_String_");
  const ScriptArray *c = peer_string_chars(args[1]);
  a->touch_script = c ? (u32)(uintptr_t)c->elements : 0;
}

void Java_zorv_Chr_childGetPeer__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_childGetPeer__II");
  // Only this one selector is answered; any other leaves the result at 0.
  if (args[1] != 0x1000000u) return;
  // Clamped to 0..4 before the walk over children, so an odd count cannot carry the loop past the
  // fourth entry.
  const int n = a->child_count < 0 ? 0 : (a->child_count > 4 ? 4 : a->child_count);
  for (int i = 0; i < n; i++)
    if (a->children[i] && a->children[i]->kind == 1) {
      // The first child of kind 1 wins. The answer is an actor's address as a word, the form
      // setPeer takes.
      if (result) *result = (u32)(uintptr_t)a->children[i];
      return;
    }
}

void Java_zorv_Chr_setPeer__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = 0;
  void *o = obj(args[0]);
  // The receiver needs only the right class, not an actor, since binding one is the purpose of
  // this call. A zero peer is ignored and keeps the old binding.
  if (!classJava_zorv_Chr || !JNI_isInstanceOf(o, classJava_zorv_Chr) || !args[1]) return;
  const uintptr_t p = args[1], at = (uintptr_t)actor;
  // The word has to be the exact start of a table entry. Were an entry 100 bytes, table + 200
  // would pass, while table + 250 would fail the remainder test although it lies inside the table.
  if (p < at || p >= at + sizeof actor || (p - at) % sizeof(sActor)) {
    static u32 noted;
    if (!noted) {
      noted = 1;
      pc_log("script: Chr.setPeer: 0x%08x is no actor of the table; nothing bound", (unsigned)p);
    }
    return;
  }
  sActor *a = (sActor *)p;
  a->update = ACT_updateSequence;
  a->sequence_word = 0;
  xtk_set_field_word(o, "peer", (u32)p);
  a->signal = 0;
  // The link goes both ways: the object's peer names the actor and the actor names the object.
  a->script_object = (u32)(uintptr_t)o;
  actSequenceRec &r = actSequence[a->slot];
  // Clears what the slot's previous use left in the sequence record, so no old step handler runs
  // under the new owner. The index is sound because p was checked above.
  r.started = r.request = r.update_mode = 0;
  r.script_method = nullptr;
  memset(r.reserved1, 0, sizeof r.reserved1);
  memset(r.handlers, 0, sizeof r.handlers);
}

void Java_zorv_Chr_dispRadar__Z(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_dispRadar__Z");
  // Inverted like setVisible: bit 0x80 is set when the script passes false.
  flag(a->flags, 0x80, !args[1]);
}

// Look-at: the target mode is the actor's look kind, its look words the
// target (an actor or a map unit) and the eye mode.
void Java_zorv_Chr_look_camera__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_camera__");
  // The look natives below share this field: 1 is the default, 2 the camera, 3 a point, 4 a
  // character and 5 a map unit. The last call decides.
  a->look_kind = 2;
}

void Java_zorv_Chr_look_char__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_char__Ljava_lang_Object_");
  static u32 noted_object;
  sActor *target = object_peer(args[1], "Java_zorv_Chr_look_char__Ljava_lang_Object_", &noted_object);
  if (!target) return;
  // Set only once the target is known to be valid, so a failed call leaves the earlier look in
  // force. The target is kept as a bare address in look_words[0].
  a->look_kind = 4;
  a->look_words[0] = (u32)(uintptr_t)target;
}

void Java_zorv_Chr_look_unit__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_unit__Ljava_lang_Object_");
  sMapUnit *unit = xtk_peer_unit(obj(args[1]));
  if (!unit) {
    static u32 noted_object;
    if (!noted_object) {
      noted_object = 1;
      pc_log("script: Java_zorv_Chr_look_unit__Ljava_lang_Object_: the argument is no unit with a peer; nothing done");
    }
    return;
  }
  // look_words[0] now holds a map unit, not an actor, so the kind and the word have to change
  // together.
  a->look_kind = 5;
  a->look_words[0] = (u32)(uintptr_t)unit;
}

void Java_zorv_Chr_look_default__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_default__");
  a->look_kind = 1;
  a->look_words[0] = a->look_words[1] = 0;
  // The head point is saved across the memset because it has to survive the reset of the look
  // state around it.
  const f32 head[4] = {a->look.head_point[0], a->look.head_point[1], a->look.head_point[2], a->look.head_point[3]};
  memset(&a->look, 0, sizeof a->look);
  memcpy(a->look.head_point, head, sizeof head);
  // The memset has just zeroed both weights; they go back to 1.0, the values look_speed and
  // look_eye_speed override.
  a->look.body_weight = a->look.eye_weight = 1.0f;
}

void Java_zorv_Chr_look_point__FFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_point__FFF");
  a->look_kind = 3;
  a->look.target_point[0] = fl(args[1]);
  a->look.target_point[1] = fl(args[2]);
  a->look.target_point[2] = fl(args[3]);
}

void Java_zorv_Chr_look_eye_set__FF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_eye_set__FF");
  a->look.eye_script_yaw = fl(args[1]) / 180.0f * kPi;
  a->look.eye_script_pitch = fl(args[2]) / 180.0f * kPi;
  // look_eye_control writes this same word, so whichever of the two is called last sets the eye
  // mode.
  a->look_words[1] = 14;
}

void Java_zorv_Chr_look_eye_control__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_eye_control__I");
  a->look_words[1] = args[1];
}

void Java_zorv_Chr_look_speed__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_speed__F");
  a->look.body_weight = fl(args[1]);
}

void Java_zorv_Chr_look_eye_speed__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_eye_speed__F");
  a->look.eye_weight = fl(args[1]);
}

void Java_zorv_Chr_renderCommand__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_renderCommand__I");
  a->render_level = args[1];
}

void Java_zorv_Chr_shadow_clip_scale__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_shadow_clip_scale__F");
  a->shadow_map_level = fl(args[1]);
}

void Java_zorv_Chr_shadow_map_id__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_shadow_map_id__I");
  // The list holds 8 parts, and a ninth is dropped without a log. shadow_map_reset empties it by
  // zeroing the count, leaving the old entries to be overwritten.
  if (a->shadow_map_count < 0 || a->shadow_map_count >= 8) return;
  a->shadow_map_parts[a->shadow_map_count++] = (u16)args[1];
}

void Java_zorv_Chr_shadow_map_reset__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_shadow_map_reset__");
  a->shadow_map_count = 0;
}

void Java_zorv_Chr_hairStop__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_hairStop__II");
  a->flag_delay = (s32)args[1];
  a->flag_window = (s32)args[2];
}

void Java_zorv_Chr_pixelAlpha__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_pixelAlpha__I");
  a->pixel_alpha = (s32)args[1];
}

void Java_zorv_Chr_pixelAlphaParts__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_pixelAlphaParts__II");
  if (a->part_alpha_count < 0 || a->part_alpha_count >= 4) return;
  // The arguments are stored in reverse order, args[2] first, and each is cut to 16 bits. The list
  // takes 4 entries until pixelAlphaPartsReset zeroes the count.
  a->part_alpha[a->part_alpha_count++] = {(s16)args[2], (s16)args[1]};
}

void Java_zorv_Chr_pixelAlphaPartsReset__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_pixelAlphaPartsReset__");
  a->part_alpha_count = 0;
}

void Java_zorv_Chr_setMotNoUpdate__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setMotNoUpdate__I");
  // Freeze and hidden cut exclude each other here: 0 clears both, 1 sets only freeze and 2 only
  // hidden cut. Any other value leaves both as they are.
  switch (args[1]) {
    case 0: a->flags &= ~ACT_F_FREEZE; a->draw_flags &= ~ACT_D_HIDDEN_CUT; break;
    case 1: a->flags |= ACT_F_FREEZE; a->draw_flags &= ~ACT_D_HIDDEN_CUT; break;
    case 2: a->flags &= ~ACT_F_FREEZE; a->draw_flags |= ACT_D_HIDDEN_CUT; break;
    default: break;
  }
}

void Java_zorv_Chr_setWeaponR__Lzorv_Chr_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setWeaponR__Lzorv_Chr_");
  static u32 noted_object;
  // resetWeaponR passes the same 264 to ACT_resetArms, so the two natives should change together.
  if (sActor *w = object_peer(args[1], "Java_zorv_Chr_setWeaponR__Lzorv_Chr_", &noted_object)) ACT_setArms(a, w, 264, 2);
}

void Java_zorv_Chr_resetWeaponR__Lzorv_Chr_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_resetWeaponR__Lzorv_Chr_");
  static u32 noted_object;
  if (sActor *w = object_peer(args[1], "Java_zorv_Chr_resetWeaponR__Lzorv_Chr_", &noted_object)) ACT_resetArms(a, w, 264);
}

void Java_zorv_Chr_resetHand__(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_resetEnv__(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Chr_ignoreShape__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_ignoreShape__I");
  flag(a->draw_flags, ACT_D_NO_SHAPES, args[1] != 0);
}

}  // extern "C"
