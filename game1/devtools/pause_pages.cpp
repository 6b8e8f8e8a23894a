// The field's debug pages and drawing helpers: page 3 (map-object switches
// and the event-item and treasure-box lists), page 4 (one field enemy over
// fifteen sub-pages), the turning marker model, the map-unit labels and the
// collision pillar.
#include "game1/devtools/pause_pages.h"

#include <cstring>
#include <initializer_list>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/item_box.h"
#include "game1/field/locator.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/field/vibration.h"
#include "game1/nml/nml.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"

namespace {

constexpr f32 kPi = 3.14159265358979f;
// Counts of Times in one full turn of the marker.
constexpr s32 kTurnFrames = 64;
constexpr f32 kMarkRaise = 1.0f;

// Texts in EUC-JP; the map-unit labels begin with the font's style code.
const char kUwaHeader[] = "\xbe\xe5\xca\xaa\xcd\xd1\xa5\xc7\xa5\xd0\xa5\xc3\xa5\xb0\xa5\xe1\xa5\xcb\xa5\xe5\xa1\xbc";  // 上物用デバッグメニュー
const char kCursor[] = "\xa1\xe4";  // ＞
const char kLineOn[] = "\xbc\xcd\xb7\xe2\xb5\xb0\xc0\xd7\xc9\xbd\xbc\xa8\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xf3";  // 射撃軌跡表示　　オン
const char kLineOff[] = "\xbc\xcd\xb7\xe2\xb5\xb0\xc0\xd7\xc9\xbd\xbc\xa8\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xd5";  // 射撃軌跡表示　　オフ
const char kDispOn[] = "\xbe\xe5\xca\xaa\xbe\xf0\xca\xf3\xc9\xbd\xbc\xa8\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xf3";  // 上物情報表示　　オン
const char kDispOff[] = "\xbe\xe5\xca\xaa\xbe\xf0\xca\xf3\xc9\xbd\xbc\xa8\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xd5";  // 上物情報表示　　オフ
const char kPrintOn[] = "\xbe\xe5\xca\xaa\xbe\xf0\xca\xf3\xbd\xd0\xce\xcf\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xf3";  // 上物情報出力　　オン
const char kPrintOff[] = "\xbe\xe5\xca\xaa\xbe\xf0\xca\xf3\xbd\xd0\xce\xcf\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xd5";  // 上物情報出力　　オフ
const char kCollOn[] = "\xa5\xb3\xa5\xea\xa5\xb8\xa5\xe7\xa5\xf3\xc9\xbd\xbc\xa8\xa1\xa1\xa5\xaa\xa5\xf3";  // コリジョン表示　オン
const char kCollOff[] = "\xa5\xb3\xa5\xea\xa5\xb8\xa5\xe7\xa5\xf3\xc9\xbd\xbc\xa8\xa1\xa1\xa5\xaa\xa5\xd5";  // コリジョン表示　オフ
const char kShootOn[] = "\xbc\xcd\xb7\xe2\xa5\xd5\xa5\xe9\xa5\xb0\xa1\xa1\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xf3";  // 射撃フラグ　　　オン
const char kShootOff[] = "\xbc\xcd\xb7\xe2\xa5\xd5\xa5\xe9\xa5\xb0\xa1\xa1\xa1\xa1\xa1\xa1\xa5\xaa\xa5\xd5";  // 射撃フラグ　　　オフ
const char kEvtList[] = "\xa5\xa4\xa5\xd9\xa5\xf3\xa5\xc8\xa5\xa2\xa5\xa4\xa5\xc6\xa5\xe0\xb0\xec\xcd\xf7";  // イベントアイテム一覧
const char kBoxList[] = "\xca\xf5\xc8\xa2\xc3\xe6\xbf\xc8\xb0\xec\xcd\xf7";  // 宝箱中身一覧
const char kBack[] = "\xa1\xdf\xa5\xdc\xa5\xbf\xa5\xf3\xa4\xc7\xcc\xe1\xa4\xeb";  // ×ボタンで戻る
const char kMoney[] = "%3d \xa4\xaa\xb6\xe2 %s\xa3\xc7";  // %3d お金 %sＧ
const char kCount[] = "%s\xb8\xc4";  // %s個
const char kTaken[] = "\xbc\xe8\xc6\xc0\xba\xd1";  // 取得済
const char kChance[] = "\xb3\xce\xce\xa8%s";  // 確率%s
// Filled with the sub-page, DebugActor as it stands and the record's mesh, which is 0 for an actor
// with no record.
const char kEnemyHeader[] = "\xa1\xe1\xa1\xa1Page %3d[%2d:%3d]\xa1\xa1\xa1\xe1";  // ＝　Page %3d[%2d:%3d]　＝
const char kFace[] = "\xb4\xe9\xa4\xc8\xbb\xd7\xa4\xef\xa4\xec\xa4\xeb";  // 顔と思われる
const char kWelcome60[] = "Welcome to the 60-Frame world!";  // Welcome to the 60-Frame world!
const char kDown[] = "\xa2\xad";  // ↓
const char kNoRecord[] = "no enemy record";  // no enemy record
// The map-unit labels from here down to kModel hold a zero as their second byte, part of the style
// code, so strlen and the like would stop after one byte. They are handed to zglFontDebugPrintf as
// the format itself, never through %s.
const char kDoor[] = "\x0d\x00" "\xa5\xc9\xa5\xa2";  // ドア
const char kBreakable[] = "\x0d\x00" "\xb2\xf5\xa4\xec\xca\xaa";  // 壊れ物
const char kSelfYes[] = "\x0d\x00" "\xbc\xab\xb2\xf5 \xa2\xfe";  // 自壊 ◯
const char kSelfNo[] = "\x0d\x00" "\xbc\xab\xb2\xf5 \xa1\xdf";  // 自壊 ×
const char kEnemyYes[] = "\x0d\x00" "\xc5\xa8\xb2\xf5 \xa2\xfe";  // 敵壊 ◯
const char kEnemyNo[] = "\x0d\x00" "\xc5\xa8\xb2\xf5 \xa1\xdf";  // 敵壊 ×
const char kCollision[] = "\x0d\x00" "\xa5\xb3\xa5\xea\xa5\xb8\xa5\xe7\xa5\xf3";  // コリジョン
const char kKey[] = "\x0d\x00" "\xb8\xb0 0x%8x";  // 鍵 0x%8x
const char kTrap[] = "\x0d\x00" "\xa5\xc8\xa5\xe9\xa5\xc3\xa5\xd7";  // トラップ
const char kBox[] = "\x0d\x00" "\xca\xf5\xc8\xa2";  // 宝箱
const char kItem[] = "\x0d\x00" "\xa5\xa2\xa5\xa4\xa5\xc6\xa5\xe0";  // アイテム
const char kBoxMoney[] = "\x0d\x00" "\xa4\xaa\xb6\xe2 %6d G";  // お金 %6d G
const char kItemMoney[] = "\x0d\x00" "\xa4\xaa\xb6\xe2 %6dG";  // お金 %6dG
const char kItemCount[] = "\x0d\x00" "%s %3d\xb8\xc4";  // %s %3d個
const char kSave[] = "\x0d\x00" "\xa5\xbb\xa1\xbc\xa5\xd6";  // セーブ
const char kShop[] = "\x0d\x00" "\xa5\xb7\xa5\xe7\xa5\xc3\xa5\xd7";  // ショップ
const char kPart[] = "\x0d\x00" "\xa5\xd1\xa1\xbc\xa5\xc4%4d";  // パーツ%4d
// The literal is split before 0x because a hex escape takes in every hex digit that follows:
// joined, \xeb0 would be read as one escape, too large for a char.
const char kModel[] = "\x0d\x00" "\xa5\xe2\xa5\xc7\xa5\xeb" "0x%4x";  // モデル0x%4x
const char kTentRange[] = "\xbf\xa8\xbc\xea\xbc\xcd\xc4\xf8\xa1\xa1\xa1\xa1\xa1\xa1[%8f]";  // 触手射程　　　[%8f]
const char kTentTime[] = "\xbf\xa8\xbc\xea\xb4\xfc\xb4\xd6\xa1\xa1\xa1\xa1\xa1\xa1[%8d]";  // 触手期間　　　[%8d]
const char kTentJudge[] = "\xc8\xbd\xc4\xea\xb3\xab\xbb\xcf\xa1\xc1\xbd\xaa\xce\xbb[%8d-%8d]";  // 判定開始〜終了[%8d-%8d]
const char kScaleNow[] = "\xa5\xca\xa5\xa6\xa4\xca\xa5\xb9\xa5\xb1\xa1\xbc\xa5\xeb\xa1\xa1%8f";  // ナウなスケール　%8f
const char kScaleCount[] = "\xa5\xab\xa5\xa6\xa5\xf3\xa5\xbf\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%3d/ %3d";  // カウンタ　　　　%3d/ %3d
const char kScaleChange[] = "\xa5\xb9\xa5\xb1\xa1\xbc\xa5\xeb\xbf\xe4\xb0\xdc\xa1\xa1\xa1\xa1%8f->%8f";  // スケール推移　　%8f->%8f
const char kAlphaChange[] = "\xc6\xa9\xcc\xc0\xc5\xd9\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%8d->%8d";  // 透明度　　　　　%8d->%8d
const char kMode[] = "\xa5\xe2\xa1\xbc\xa5\xc9\xa1\xa1\xa1\xa1%2d:%s (%3d/%3d)";  // モード　　%2d:%s (%3d/%3d)
const char kType[] = "\xa5\xbf\xa5\xa4\xa5\xd7\xa1\xa1\xa1\xa1%2d:%s";  // タイプ　　%2d:%s
const char kFreeze[] = "\xa5\xd5\xa5\xea\xa1\xbc\xa5\xba\xa1\xa1%2d:%s";  // フリーズ　%2d:%s
const char kCounter[] = "\xa5\xab\xa5\xa6\xa5\xf3\xa5\xbf\xa1\xa1[%5d/%5d]\xa1\xa1\xc3\xe6\xb7\xd1\xc5\xc0\xbf\xf4 [%5d]";  // カウンタ　[%5d/%5d]　中継点数 [%5d]
const char kSplinePoint[] = "%3d:(%8f,%8f,%8f)";  // %3d:(%8f,%8f,%8f)
const char kReturnPoint[] = "%2d:(%4f,%4f)";  // %2d:(%4f,%4f)
const char kNoLink[] = "--";  // --
const char kEnemyWord[] = "\xa5\xa8\xa5\xcd\xa5\xdf\xa1\xbc";  // エネミー
const char kNpcWord[] = "\xa3\xce\xa3\xd0\xa3\xc3";  // ＮＰＣ
const char kBattleEntry[] = "\xa4\xbd\xa4\xce %1d = %3d";  // その %1d = %3d\n
const char kKind[] = "\xbc\xef\xce\xe0\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // 種類　　　%2d:%s
const char kCounterOnly[] = "\xa5\xab\xa5\xa6\xa5\xf3\xa5\xbf\xa1\xa1[%5d/%5d]";  // カウンタ　[%5d/%5d]
const char kEventRow[] = "%3d[%s]";  // %3d[%s]
const char kYes[] = "\xa4\xcf\xa4\xa4";  // はい
const char kNo[] = "\xa4\xa4\xa4\xa4\xa4\xa8";  // いいえ
const char kSatBang[] = "\xa4\xd3\xa4\xc3\xa4\xaf\xa4\xea\xa5\xde\xa1\xbc\xa5\xaf";  // びっくりマーク
const char kSatQuestion[] = "\xa4\xcf\xa4\xc6\xa4\xca\xa5\xde\xa1\xbc\xa5\xaf";  // はてなマーク
const char kRoute[] = "\xa5\xeb\xa1\xbc\xa5\xc8\xa1\xa1\xa1\xa1[%5d]    \xa1\xa1\xb9\xd4\xc6\xb0\xbd\xe7\xbd\xf8 [%5d]";  // ルート　　[%5d]    　行動順序 [%5d]
const char kStep[] = "%3d[%1d]:Motion = %3d / Frame = %3d";  // %3d[%1d]:Motion = %3d / Frame = %3d
const char kFlagsLabel[] = "\xa5\xd5\xa5\xe9\xa5\xb0\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1:";  // フラグ　　　　:
const char kHoming[] = "\xb5\xa2\xc1\xe3\xc3\xe6\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // 帰巣中　　　　%2d:%s
const char kPositionLine[] = "\xb8\xbd\xba\xdf\xc3\xcf(%8f,%8f,%8f)";  // 現在地(%8f,%8f,%8f)
const char kPlanned[] = "\xcd\xbd\xc4\xea\xce\xcc(%8f,%8f,%8f)";  // 予定量(%8f,%8f,%8f)
const char kTarget[] = "\xcc\xdc\xc9\xb8\xc5\xc0(%8f,%8f,%8f)";  // 目標点(%8f,%8f,%8f)
const char kRotation[] = "\xb2\xf3\xc5\xbe [%8f] -> [%8f]";  // 回転 [%8f] -> [%8f]
const char kNorth[] = "\xcb\xcc\xa2\xac";  // 北↑
const char kEast[] = "\xc5\xec\xa2\xaa";  // 東→
const char kSouth[] = "\xc6\xee\xa2\xad";  // 南↓
const char kWest[] = "\xc0\xbe\xa2\xab";  // 西←
const char kLadderLine[] = "%2d:%s[%8f m]%s";  // %2d:%s[%8f m]%s
const char kSpeedLine[] = "\xb0\xdc\xc6\xb0\xc2\xae\xc5\xd9[%8f] \xb0\xdc\xc6\xb0\xb5\xf7\xce\xa5[%8f]";  // 移動速度[%8f] 移動距離[%8f]
const char kSearchLine[] = "\xba\xf7\xc5\xa8\xb5\xf7\xce\xa5[%8f] \xba\xf7\xc5\xa8\xb3\xd1\xc5\xd9[%8f]";  // 索敵距離[%8f] 索敵角度[%8f]
const char kChaseLine[] = "\xc4\xc9\xc0\xd7\xc2\xae\xc5\xd9[%8f] \xa1\xa1\xb2\xbb\xb5\xf7\xce\xa5[%8f]";  // 追跡速度[%8f] 　音距離[%8f]
const char kGiveUpLine[] = "\xc4\xfc\xa4\xe1\xb5\xf7\xce\xa5[%8f] \xc4\xfc\xa4\xe1\xbb\xfe\xb4\xd6[%5d]";  // 諦め距離[%8f] 諦め時間[%5d]
const char kHiddenUnit[] = "\xb1\xa3\xa4\xec\xa4\xc6\xa4\xa4\xa4\xeb\xa5\xe6\xa5\xcb\xa5\xc3\xa5\xc8\xc8\xd6\xb9\xe6\xa1\xa1[%5d]";  // 隠れているユニット番号　[%5d]
const char kFramesHead[] = "      \xa2\xa7\xa5\xd5\xa5\xec\xa1\xbc\xa5\xe0\xbf\xf4\xa1\xa1\xa2\xa7\xc9\xd1\xc5\xd9";  //       ▼フレーム数　▼頻度
const char kThreatLine[] = "\xb0\xd2\xb3\xc5\xa1\xa1\xa1\xa1[%4d]\xa1\xa1\xa1\xa1\xa1\xa1[%4d]";  // 威嚇　　[%4d]　　　[%4d]
const char kTurnLine[] = "\xb2\xf3\xc5\xbe\xa1\xa1\xa1\xa1     \xa1\xa1\xa1\xa1\xa1\xa1[%4d]";  // 回転　　     　　　[%4d]
const char kBlastCount[] = "\xa5\xab\xa5\xa6\xa5\xf3\xa5\xbf\xa1\xa7\xc7\xfa\xc8\xaf\xa1\xa1%5d";  // カウンタ：爆発　%5d
const char kShockCount[] = "\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xc5\xc5\xb7\xe2\xa1\xa1%5d";  // 　　　　　電撃　%5d
const char kFlagMotion[] = "\xa5\xe2\xa1\xbc\xa5\xb7\xa5\xe7\xa5\xf3\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // モーション　　　　%2d:%s
const char kFlagTurn[] = "\xb2\xf3\xc5\xbe\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // 回転　　　　　　　%2d:%s
const char kFlagHead[] = "\xbc\xf3\xbf\xb6\xa4\xea\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // 首振り　　　　　　%2d:%s
const char kFlagCancel[] = "\xa5\xad\xa5\xe3\xa5\xf3\xa5\xbb\xa5\xeb\xb2\xc4\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // キャンセル可　　　%2d:%s
const char kFlagFreeze[] = "\xa5\xd5\xa5\xea\xa1\xbc\xa5\xba\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // フリーズ　　　　　%2d:%s
const char kFlagTalk[] = "\xa3\xca\xa3\xc1\xa3\xd6\xa3\xc1\xa5\xc8\xa1\xbc\xa5\xaf\xa1\xa1\xa1\xa1%2d:%s";  // ＪＡＶＡトーク　　%2d:%s
const char kFlagTouch[] = "\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa5\xbf\xa5\xc3\xa5\xc1\xa1\xa1\xa1\xa1%2d:%s";  // 　　　　タッチ　　%2d:%s
const char kFlagLocator[] = "\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa5\xed\xa5\xb1\xa1\xbc\xa5\xbf\xa1\xa1%2d:%s";  // 　　　　ロケータ　%2d:%s
const char kHeightLine[] = "\xbf\xc8\xc4\xb9\xa1\xa1\xa1\xa1[%8f]\xa1\xa1\xbb\xeb\xc0\xfe\xa1\xbf\xc1\xea\xbc\xea [%2d,%2d]";  // 身長　　[%8f]　視線／相手 [%2d,%2d]
const char kSightLine[] = "\xbb\xeb\xc0\xfe\xa1\xa1(%8f,%8f,%8f)";  // 視線　(%8f,%8f,%8f)
const char kEncounter[] = "\xa5\xa8\xa5\xf3\xa5\xab\xa5\xa6\xa5\xf3\xa5\xc8\xa1\xa1%2d:%s";  // エンカウント　%2d:%s
const char kConveyor[] = "\xa5\xb3\xa5\xf3\xa5\xd9\xa5\xa2\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // コンベア　　　%2d:%s
const char kOuting[] = "\xb3\xb0\xbd\xd0\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // 外出　　　　　%2d:%s
const char kMoveType[] = "\xb0\xdc\xc6\xb0\xa5\xbf\xa5\xa4\xa5\xd7\xa1\xa1\xa1\xa1%2d:%s";  // 移動タイプ　　%2d:%s
const char kFlight[] = "\xc8\xf4\xb9\xd4\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // 飛行　　　　　%2d:%s
const char kTurnLock[] = "\xb2\xf3\xc5\xbe\xb6\xd8\xbb\xdf\xa1\xa1\xa1\xa1\xa1\xa1%2d:%s";  // 回転禁止　　　%2d:%s
const char kMotionLine[] = "\xa5\xe2\xa1\xbc\xa5\xb7\xa5\xe7\xa5\xf3\xa1\xa1\xa1\xa1%2d -> \xb0\xec\xc0\xce\xc1\xb0\xa1\xa7%2d";  // モーション　　%2d -> 一昔前：%2d
const char kChaseTarget[] = "\xc4\xc9\xc0\xd7\xc2\xd0\xbe\xdd[%2d(%6f,%6f,%6f)]";  // 追跡対象[%2d(%6f,%6f,%6f)]
const char kStraight[] = "\xc4\xbe\xc0\xfe";  // 直線
const char kSplineWord[] = "\xa5\xb9\xa5\xd7\xa5\xe9\xa5\xa4\xa5\xf3";  // スプライン
const char kLocatorLine[] = "%2d:(%8f,%8f)%8f%s";  // %2d:(%8f,%8f)%8f%s\n
// Indexed by the result of Get_LocaterType_Angle; sub_page turns a negative result into an empty
// string instead of looking here.
const char *const kLocatorKinds[8] = {
    "\xa4\xcc\xa4\xeb\xa1\xa1",  // ぬる　
    "\xa1\xbf\xa3\xc2\xa1\xa1",  // ／Ｂ　
    "\xa1\xbf\xa3\xd4\xa1\xa1",  // ／Ｔ　
    "\xa1\xfc\xa3\xc2\xa1\xa1",  // ●Ｂ　
    "\xa2\xa3\xa3\xc2\xc3\xe6",  // ■Ｂ中
    "\xa2\xa3\xa3\xc2\xa1\xa1",  // ■Ｂ　
    "\xa2\xa3\xa3\xd4\xa1\xa1",  // ■Ｔ　
    "\xa5\xcc\xa5\xeb\xa1\xa1",  // ヌル　
};
// In the order of GameLoopState.ladderSide, 0 north to 3 west.
const char *const kDirections[4] = {kNorth, kEast, kSouth, kWest};
// Indexed by the enemy record's state. sub_page tests against the literal 16, so a longer table
// needs that test changed too; the same holds for the 14 type names and 4 freeze names below.
const char *const kModeNames[16] = {
    "\xbd\xe9\xb4\xfc\xb2\xbd\xa4\xb7\xa4\xc6\xa4\xa4\xa4\xca\xa4\xa4",  // 初期化していない
    "\xb7\xd9\xb2\xfc\xc3\xe6\xa1\xa7\xa5\xdd\xa1\xbc\xa5\xba",  // 警戒中：ポーズ
    "\xb7\xd9\xb2\xfc\xc3\xe6\xa1\xa7\xb0\xd2\xb3\xc5",  // 警戒中：威嚇
    "\xb7\xd9\xb2\xfc\xc3\xe6\xa1\xa7\xb2\xf3\xc5\xbe",  // 警戒中：回転
    "\xb7\xd9\xb2\xfc\xc3\xe6\xa1\xa7\xa5\xeb\xa1\xbc\xa5\xc8\xb0\xdc\xc6\xb0",  // 警戒中：ルート移動
    "\xc8\xaf\xb8\xab",  // 発見
    "\xc4\xc9\xc0\xd7\xc3\xe6",  // 追跡中
    "\xb9\xc5\xc4\xbe",  // 硬直
    "\xb5\xa2\xc1\xe3",  // 帰巣
    "\xa5\xe6\xa5\xcb\xa1\xbc\xa5\xaf\xc6\xb0\xba\xee",  // ユニーク動作
    "\xbf\xa8\xbc\xea\xc3\xe6",  // 触手中
    "\xc7\xfa\xc8\xaf\xa5\xc0\xa5\xe1\xa1\xbc\xa5\xb8\xc3\xe6",  // 爆発ダメージ中
    "\xc5\xc5\xb7\xe2\xa5\xc0\xa5\xe1\xa1\xbc\xa5\xb8\xc3\xe6",  // 電撃ダメージ中
    "\xc9\xf5\xb0\xf5\xa5\xc0\xa5\xe1\xa1\xbc\xa5\xb8\xc3\xe6",  // 封印ダメージ中
    "\xa5\xeb\xa1\xbc\xa5\xc8\xbe\xe5\xa4\xf2\xc6\xa8\xcb\xb4",  // ルート上を逃亡
    "\xa5\xeb\xa1\xbc\xa5\xc8\xbe\xe5\xa4\xf2\xc4\xc9\xc0\xd7",  // ルート上を追跡
};
// Entry 0 is also the text of the mark sub-page when the mark is neither 1 nor 2.
const char *const kTypeNames[14] = {
    "\xa4\xcc\xa4\xeb",  // ぬる
    "\xa5\xce\xa1\xbc\xa5\xde\xa5\xeb",  // ノーマル
    "\xbf\xa8\xbc\xea",  // 触手
    "\xa5\xeb\xa1\xbc\xa5\xc8\xbf\xa8\xbc\xea",  // ルート触手
    "\xb1\xfd\xc9\xfc\xbf\xa8\xbc\xea",  // 往復触手
    "\xb7\xd9\xc8\xf7\xb0\xf7",  // 警備員
    "\xcc\xe7\xc8\xd6",  // 門番
    "\xbf\xa8\xbc\xea\xcc\xe7\xc8\xd6",  // 触手門番
    "\xa5\xeb\xa1\xbc\xa5\xc8",  // ルート
    "\xb1\xfd\xc9\xfc",  // 往復
    "\xca\xc9",  // 壁
    "\xc9\xe2\xcd\xb7",  // 浮遊
    "\xc6\xa8\xcb\xb4",  // 逃亡
    "\xa5\xeb\xa1\xbc\xa5\xc8\xc4\xc9\xc0\xd7",  // ルート追跡
};
const char *const kFreezeNames[4] = {
    "\xc4\xcc\xbe\xef",  // 通常
    "\xa5\xa2\xa5\xeb\xa5\xb4\xa5\xea\xa5\xba\xa5\xe0\xc4\xe4\xbb\xdf",  // アルゴリズム停止
    "\xb4\xb0\xc1\xb4\xc4\xe4\xbb\xdf",  // 完全停止
    "\xb4\xb0\xc1\xb4\xc4\xe4\xbb\xdf\xa1\xca\xa3\xc3\xa3\xc8\xa3\xd2\xb7\xbf\xbb\xc8\xcd\xd1\xb2\xc4\xc7\xbd\xa1\xcb",  // 完全停止（ＣＨＲ型使用可能）
};
// A title's place is its case number in sub_page, and Page_0 selects both. The cases there are not
// written in numeric order, so match by number when adding or moving one.
const char *const kSubPageTitles[ENEMY_SUB_PAGES] = {
    "\xa1\xf9\xb0\xdc\xc6\xb0\xa1\xf9",  // ☆移動☆
    "\xa1\xf9\xbe\xf5\xc2\xd6\xa1\xf9",  // ☆状態☆
    "\xa1\xf9\xa5\xd5\xa5\xe9\xa5\xb0\xa1\xf9",  // ☆フラグ☆
    "\xa1\xf9\xbf\xa8\xbc\xea\xa1\xf9",  // ☆触手☆
    "\xa1\xf9\xa5\xb9\xa5\xb1\xa1\xbc\xa5\xeb\xa1\xbf\xc8\xbe\xc6\xa9\xcc\xc0\xa1\xbf\xa4\xbd\xa4\xce\xc2\xbe\xa1\xf9",  // ☆スケール／半透明／その他☆
    "\xa1\xf9\xc6\xc3\xc4\xa7\xa1\xf9",  // ☆特徴☆
    "\xa1\xf9\xa5\xed\xa5\xb1\xa1\xbc\xa5\xbf\xa1\xf9",  // ☆ロケータ☆
    "\xa1\xf9\xa5\xcf\xa5\xb7\xa5\xb4\xa4\xce\xc8\xeb\xcc\xa9\xa1\xf9",  // ☆ハシゴの秘密☆
    "\xa1\xf9\xa4\xb0\xa4\xeb\xa1\xf9",  // ☆ぐる☆
    "\xa1\xf9\xa5\xb5\xa5\xc6\xa5\xe9\xa5\xa4\xa5\xc8\xa1\xf9",  // ☆サテライト☆
    "\xa1\xf9\xa5\xb9\xa5\xd7\xa5\xe9\xa5\xa4\xa5\xf3\xa3\xb1\xa1\xf9",  // ☆スプライン１☆
    "\xa1\xf9\xa5\xb9\xa5\xd7\xa5\xe9\xa5\xa4\xa5\xf3\xa3\xb2\xa1\xbf\xba\xa3\xb8\xe5\xa4\xce\xcd\xbd\xc4\xea\xa1\xf9",  // ☆スプライン２／今後の予定☆
    "\xa1\xf9\xa5\xa4\xa5\xd9\xa5\xf3\xa5\xc8\xa1\xca\xa5\xdd\xa1\xbc\xa5\xba\xa1\xcb\xa1\xf9",  // ☆イベント（ポーズ）☆
    "\xa1\xf9\xa5\xa4\xa5\xd9\xa5\xf3\xa5\xc8\xa1\xca\xb0\xd2\xb3\xc5\xa1\xcb\xa1\xf9",  // ☆イベント（威嚇）☆
    "\xa1\xf9\xb5\xa2\xa4\xea\xc6\xbb\xc0\xdf\xc4\xea\xa5\xc4\xa1\xbc\xa5\xeb\xa1\xd6\xa4\xaa\xb5\xa2\xa4\xea\xa4\xcf\xa4\xb3\xa4\xc1\xa4\xe9\xa1\xd7Ver0.1\xa1\xf9",  // ☆帰り道設定ツール「お帰りはこちら」Ver0.1☆
};

constexpr s32 kUwaLines = 7, kEvtPages = 64, kEvtPerPage = 4, kBoxPages = 76, kBoxPerPage = 8;
// Entries count from 0, so 254 is the 255th and last: page 63 covers 252 to 255 and shows three
// rows.
constexpr s32 kLastEvtEntry = 254, kLastBox = ITEM_BOX_SERIALS - 1;
constexpr u32 kShootFlag = 0x1;
// Trap-type units with these ids get their own labels; the key id is also left out of the
// collision pass.
constexpr s16 kKeyId = 0x7012, kCollisionId = 0x7000;
// A unit needs kUnitShown for its label and for the collision pass; kUnitNoHit bars it from the
// collision pass only.
constexpr u32 kUnitShown = 0x10000, kUnitNoHit = 0x100000;
// Pixel layout of a sub-page: line n, counted from 0, is at y 36 + 12n.
constexpr s32 kLineStep = 12, kLineX = 8, kFirstLineY = 36;
constexpr s32 kLocatorLines = 16;

// Cross only resets debmode, so leaving a list keeps its page number and opening it again returns
// to that page.
struct PausePagesState {
  s32 cursor;    // page 3's menu line, 0-6
  s32 evtPage;   // 0-63
  s32 boxPage;   // 0-75
};
PausePagesState s_pages;

const sPadButtons &pad() { return PadData[0].word1; }
// Wraps v into 0 to n-1 on either side: with n 64, -1 gives 63 and 64 gives 0. A zero n would
// divide by zero, so a caller with a variable count tests it first.
s32 wrap(s32 v, s32 n) { return ((v % n) + n) % n; }

s32 *switch_of(s32 line) {
  static s32 *const kSwitches[4] = {&lineflg, &dispflg, &printflg, &collflg};
  return line >= 0 && line < 4 ? kSwitches[line] : nullptr;
}

// Changes one bit and leaves the other shoot flags alone. Turning it off also calls UnlockMapUnit,
// even when the bit was already clear.
void set_shooting(bool on) {
  if (on) {
    GameLoopState.shootFlags |= kShootFlag;
  } else {
    GameLoopState.shootFlags &= ~kShootFlag;
    UnlockMapUnit();
  }
}

void uwamono_menu() {
  static const char *const kOn[5] = {kLineOn, kDispOn, kPrintOn, kCollOn, kShootOn};
  static const char *const kOff[5] = {kLineOff, kDispOff, kPrintOff, kCollOff, kShootOff};
  s32 &cur = s_pages.cursor;
  if (pad().pressed & ZGL_PAD_UP) cur = cur == 0 ? kUwaLines - 1 : cur - 1;
  if (pad().pressed & ZGL_PAD_DOWN) cur = cur == kUwaLines - 1 ? 0 : cur + 1;
  if (cur < 5) {
    // Left wins when both are pressed.
    const bool left = pad().pressed & ZGL_PAD_LEFT, right = pad().pressed & ZGL_PAD_RIGHT;
    if (left || right) {
      if (s32 *flag = switch_of(cur))
        *flag = left ? 0 : 1;
      else
        set_shooting(!left);
    }
  } else if (pad().pressed & ZGL_PAD_CIRCLE) {
    debmode = cur == 5 ? 1 : 2;
  }
  zglFontDebugPrintf(16, 16, "%s", kUwaHeader);
  zglFontDebugPrintf(48, (cur + 2) * 16, "%s", kCursor);
  for (s32 i = 0; i < 5; ++i) {
    const bool on = i < 4 ? *switch_of(i) != 0 : (GameLoopState.shootFlags & kShootFlag) != 0;
    zglFontDebugPrintf(64, 32 + 16 * i, "%s", on ? kOn[i] : kOff[i]);
  }
  zglFontDebugPrintf(64, 32 + 16 * 5, "%s", kEvtList);
  zglFontDebugPrintf(64, 32 + 16 * 6, "%s", kBoxList);
}

// Whether the unit breaks by itself and whether enemies break it.
void break_lines(const sMapUnit &u, s32 x, s32 y) {
  // Bit 0 is breaking by itself and bit 1 breaking by enemies. The two lines go 12 and 24 pixels
  // under the type label at y + 44, leaving y + 80 for the key line.
  zglFontDebugPrintf(x, y + 56, (u.break_flags & 1) ? kSelfYes : kSelfNo);
  zglFontDebugPrintf(x, y + 68, (u.break_flags & 2) ? kEnemyYes : kEnemyNo);
}

// A list's keys (previous or next page with auto-repeat, wrapping; cross
// goes back) and its two heading lines.
void list_frame(s32 &page, s32 pages, const char *title) {
  // Up and Down in the same frame cancel out.
  if (pad().repeat & ZGL_PAD_UP) page = wrap(page - 1, pages);
  if (pad().repeat & ZGL_PAD_DOWN) page = wrap(page + 1, pages);
  // Takes effect on the next call: the caller still prints the rest of its list this frame.
  if (pad().pressed & ZGL_PAD_CROSS) debmode = 0;
  zglFontDebugPrintf(16, 16, "%s", title);
  zglFontDebugPrintf(16, 32, "%s", kBack);
}

// How many of one enemy's sub-page lines have been printed.
struct Lines {
  // A pixel position, not a count: after three lines it is 72, where the next one goes.
  s32 y = kFirstLineY;
  template <typename... A>
  void add(const char *format, A... args) {
    zglFontDebugPrintf(kLineX, y, format, args...);
    y += kLineStep;
  }
  // A row whose value the records do not hold keeps its place.
  void skip() { y += kLineStep; }
};

const char *yes_no(bool b) { return b ? kYes : kNo; }

// Events of a pause or threat: the counter, then each mark.
void events(s16 counter, s32 period, const u8 *marks, Lines &l) {
  l.add(kCounterOnly, counter, period);
  for (s32 i = 0; i < ENEPC_MARKS; ++i) l.add(kEventRow, i, yes_no(marks[i] != 0));
}

void sub_page(s32 page, const sActor &a, const sEnepc &e, Lines &l) {
  // The actor's work area is read as EnemyParams, so this holds only for actors whose work has
  // that layout; the caller makes sure an enemy record exists for the slot before coming here.
  const auto *params = reinterpret_cast<const EnemyParams *>(a.work);
  switch (page) {
    case 0:
      l.add(kPositionLine, (double)a.position.x, (double)a.position.y, (double)a.position.z);
      l.add(kPlanned, (double)a.frame_move.x, (double)a.frame_move.y, (double)a.frame_move.z);
      l.add(kTarget, (double)e.target.x, (double)e.target.y, (double)e.target.z);
      l.skip();  // inertia
      l.add(kRotation, (double)a.rotation[1], (double)field_area(const_cast<sActor *>(&a)).target_angle);
      l.add(kSpeedLine, (double)params->walk_speed, (double)params->wander_distance);
      l.add(kSearchLine, (double)params->view_distance, (double)params->view_angle);
      l.add(kChaseLine, (double)params->chase_speed, (double)params->hearing_distance);
      l.add(kGiveUpLine, (double)params->giveup_distance, e.chase_limit);
      // Five rows, y 144 to 192, stay empty so the page keeps its length; the word printed next
      // falls among them at y 164.
      for (s32 i = 0; i < 5; ++i) l.skip();  // final goal and size, area id, the two attributes, move id
      // Ids from 0x4000 to 0x4805, both ends included, are labelled as enemies and all others as
      // NPCs.
      zglFontDebugPrintf(192, 164, "%s", a.id >= 0x4000 && a.id <= 0x4805 ? kEnemyWord : kNpcWord);
      break;
    case 2: {
      static const char *const kLow[5] = {kFlagMotion, kFlagTurn, kFlagHead, kFlagCancel, kFlagFreeze};
      static const char *const kHigh[3] = {kFlagTalk, kFlagTouch, kFlagLocator};
      // Bits 0-4 feed the first table and bits 16-18 the second. With 0x10001 the first row of
      // each table reads 1 and yes, the other six 0 and no.
      const u32 w = field_words(const_cast<sActor *>(&a)).script_flags;
      for (s32 bit = 0; bit < 5; ++bit) {
        const s32 on = (w >> bit) & 1;
        l.add(kLow[bit], on, yes_no(on));
      }
      for (s32 bit = 0; bit < 3; ++bit) {
        const s32 on = (w >> (16 + bit)) & 1;
        l.add(kHigh[bit], on, yes_no(on));
      }
      break;
    }
    case 6:
      for (s32 n = 0; n < kLocatorLines; ++n) {
        ZglVector p, q;
        // The first locator number without points ends the list, so later ones are not looked for.
        if (!locator_points(n, &p, &q)) break;
        // p.w carries the angle, and the locator's kind is worked out from it, so the row prints
        // both.
        const s32 kind = Get_LocaterType_Angle(p.w);
        l.add(kLocatorLine, n, (double)p.x, (double)p.z, (double)p.w, kind >= 0 ? kLocatorKinds[kind] : "");
      }
      break;
    case 5: {
      static const struct {
        const char *format;
        u32 bit;
      } kReactions[] = {{kEncounter, ENE_REACT_PLAYER},
                        {kConveyor, ENE_REACT_CONVEYOR},
                        {kOuting, ENE_REACT_LEAVE_TERRITORY}};
      for (const auto &r : kReactions) {
        const s32 on = (e.reaction & r.bit) ? 1 : 0;
        l.add(r.format, on, yes_no(on));
      }
      const s32 spline = (e.reaction & ENE_REACT_BSPLINE) ? 1 : 0;
      l.add(kMoveType, spline, spline ? kSplineWord : kStraight);
      const s32 flies = (e.reaction & ENE_REACT_FLY) ? 1 : 0;
      l.add(kFlight, flies, yes_no(flies));
      for (s32 i = 0; i < 4; ++i) l.skip();  // destruction, transformation, clipping, id invalid
      // The raw value is printed beside the word, and only 1 reads as yes.
      l.add(kTurnLock, e.turn_lock, yes_no(e.turn_lock == 1));
      l.add(kMotionLine, a.anim.motion, a.previous_motion);
      l.add(kChaseTarget, e.target_slot, (double)e.target.x, (double)e.target.y, (double)e.target.z);
      zglFontDebugPrintf(kLineX, l.y, "%s", kFlagsLabel);
      // Each bit is drawn on its own, bit 0 at x 208 and bit 15 at x 88, so the 16 digits read as
      // binary with the highest bit on the left. A flags value of 5 ends in 101.
      for (s32 bit = 0; bit < 16; ++bit) zglFontDebugPrintf(208 - 8 * bit, l.y, "%1d", (a.flags >> bit) & 1);
      // The digits shared one row and did not go through add, so y moves on here.
      l.y += kLineStep;
      const bool homing = a.flags & ENE_F_HOMING;
      l.add(kHoming, homing ? 1 : 0, yes_no(homing));
      break;
    }
    case 7:
      for (s32 i = 0; i < GAME_LADDERS; ++i) {
        const u8 side = GameLoopState.ladderSide[i];
        l.add(kLadderLine, i, side < 4 ? kDirections[side] : "", (double)GameLoopState.ladderHeight[i],
              yes_no(GameLoopState.ladderBottomExit[i] != 0));
      }
      break;
    case 8:
      for (s32 i = 0; i < 8; ++i) l.add(kBattleEntry, i, params->battle_ids[i]);
      break;
    case 9:
      l.add(kKind, e.mark, e.mark == 1 ? kSatBang : e.mark == 2 ? kSatQuestion : kTypeNames[0]);
      l.add(kCounterOnly, e.mark_timer, 0);
      break;
    case 11: {
      // The second figure is the number of steps along the whole path, points times
      // ENEPC_STEPS_PER_POINT, so it is on the same scale as spline_position.
      l.add(kCounter, e.spline_position, e.spline_count * ENEPC_STEPS_PER_POINT, e.spline_count);
      l.add(kRoute, e.route_count, e.action_cursor);
      // The line above prints the count as stored; the rows below stop at ENEPC_SPLINE_MAX points.
      const s32 n = e.route_count < ENEPC_SPLINE_MAX ? e.route_count : ENEPC_SPLINE_MAX;
      for (s32 i = 0; i < n; ++i)
        for (s32 k = 0; k < ENEPC_ACTIONS; ++k) {
          // A negative code marks an action slot with nothing to show, and it takes no row. These
          // rows are 10 pixels apart, not 12, hence the direct print instead of add.
          if (e.action_code[i][k] < 0) continue;
          zglFontDebugPrintf(kLineX, l.y, kStep, i, k, e.action_code[i][k], e.action_param[i][k]);
          l.y += 10;
        }
      break;
    }
    case 12: events(e.pause_counter, params->pause_period, e.pause_marks, l); break;
    case 13: events(e.threat_counter, params->threat_period, e.threat_marks, l); break;
    case 1:
      // The number is always printed; the name is looked up only below the table's size and is
      // otherwise empty. The next two lines do the same.
      l.add(kType, e.behaviour, e.behaviour < 14 ? kTypeNames[e.behaviour] : "");
      l.add(kMode, e.state, e.state < 16 ? kModeNames[e.state] : "", e.state_timer, e.state_duration);
      l.add(kFreeze, e.freeze, e.freeze < 4 ? kFreezeNames[e.freeze] : "");
      l.skip();  // stop cause
      l.add(kHiddenUnit, e.hide_unit);
      l.add("%s", kFramesHead);
      l.skip();  // stiffening
      l.add(kThreatLine, params->threat_duration, params->threat_period);
      l.add(kTurnLine, e.turn_duration);
      l.add(kBlastCount, e.stiff_count);  // grows by 300 an explosion
      l.add(kShockCount, e.electric_count);
      l.skip();  // fall counter
      {
        const FieldActorArea &f = field_area(const_cast<sActor *>(&a));
        l.add(kHeightLine, (double)e.eye_height, f.look_mode, f.look_target);
      }
      l.add(kSightLine, (double)e.look_point.x, (double)e.look_point.y, (double)e.look_point.z);
      break;
    case 3:
      l.add(kTentRange, (double)e.tentacle_reach);
      l.add(kTentTime, e.tentacle_duration);
      l.add(kTentJudge, e.tentacle_start, e.tentacle_end);
      break;
    case 4:
      l.add(kScaleNow, (double)e.scale);
      l.add(kScaleCount, e.scale_step, e.scale_length);
      l.add(kScaleChange, (double)e.scale_start, (double)e.scale_target);
      l.add(kAlphaChange, e.last_alpha, (s32)a.id);
      break;
    case 10:
      l.add(kCounter, e.spline_position, e.spline_count * ENEPC_STEPS_PER_POINT, e.spline_count);
      for (s32 i = 0; i < e.spline_count && i < ENEPC_SPLINE_MAX; ++i) {
        zglFontDebugPrintf(kLineX, l.y, kSplinePoint, i, (double)e.spline[i].x, (double)e.spline[i].y,
                           (double)e.spline[i].z);
        l.y += 10;
      }
      break;
    case 14: {
      l.add(kCounter, e.spline_position, e.spline_count * ENEPC_STEPS_PER_POINT, e.spline_count);
      const s32 n = e.homing_count < ENEPC_HOMING_MAX ? e.homing_count : ENEPC_HOMING_MAX;
      // wrap divides by n, so with no return points the keys are ignored.
      if (n > 0) {
        if (pad().pressed & ZGL_PAD_L2) SelNum = (s16)wrap(SelNum - 1, n);
        if (pad().pressed & ZGL_PAD_R2) SelNum = (s16)wrap(SelNum + 1, n);
      }
      // The same value add has just left (36 + 12), set outright because the cursor below is
      // placed at 48 + 10 * SelNum and must line up with these rows: point 3 is at y 78.
      l.y = 48;
      for (s32 i = 0; i < n; ++i) {
        zglFontDebugPrintf(8, l.y, kReturnPoint, i, (double)e.homing[i].x, (double)e.homing[i].z);
        // A negative parent means the point has none, shown as two dashes.
        if (e.homing_parent[i] >= 0)
          zglFontDebugPrintf(176, l.y, "%2d:", e.homing_parent[i]);
        else
          zglFontDebugPrintf(176, l.y, "%s", kNoLink);
        // Links go in 16-pixel columns from x 192, at most ENEPC_HOMING_LINKS of them whatever
        // count is stored.
        for (s32 k = 0; k < e.homing_link_count[i] && k < ENEPC_HOMING_LINKS; ++k)
          zglFontDebugPrintf(192 + 16 * k, l.y, "%2d", e.homing_links[i][k]);
        l.y += 10;
      }
      if (n > 0) zglFontDebugPrintf(0, 48 + 10 * SelNum, "%s", kCursor);
      break;
    }
    default: break;
  }
}

}  // namespace

extern "C" {

// Chooses what PauseMenuPageUwamono shows: 1 the event items, 2 the boxes, anything else the
// switch menu.
s32 debmode;
s32 dispflg;
s32 collflg;
// Sub-page of the enemy page. It indexes kSubPageTitles with no check, so code that sets it must
// keep it from 0 to ENEMY_SUB_PAGES - 1.
s32 Page_0;

void PauseMenuPageUwamono(void) {
  switch (debmode) {
    case 1: DebDispEvtItem(); break;
    case 2: DebDispItemBox(); break;
    default: uwamono_menu(); break;
  }
}

void DebDispEvtItem(void) {
  list_frame(s_pages.evtPage, kEvtPages, kEvtList);
  for (s32 i = 0; i < kEvtPerPage; ++i) {
    const s32 n = s_pages.evtPage * kEvtPerPage + i;
    if (n > kLastEvtEntry) break;
    const char *name = (const char *)EvtItemTbl[n];
    // The description follows the name's terminator in the same record, so it starts one byte past
    // the name's length. The bound keeps the search for that terminator inside the record.
    const char *desc = name + strnlen(name, EVT_ITEM_RECORD_BYTES - 1) + 1;
    zglFontDebugPrintf(4, 60 + 34 * i, "%3d %s %c", n + 1, name, name[0]);
    zglFontDebugPrintf(16, 72 + 34 * i, "%s", desc);
  }
}

void DebDispItemBox(void) {
  list_frame(s_pages.boxPage, kBoxPages, kBoxList);
  for (s32 i = 0; i < kBoxPerPage; ++i) {
    const s32 index = s_pages.boxPage * kBoxPerPage + i;
    const ItemBoxEntry *e = item_box_entry(index);
    // Ends the list, not just this row: later indexes on the page are not tried.
    if (index > kLastBox || !e) break;
    const s32 y = 60 + 16 * i;
    char text[16] = "";
    // A nonzero amount makes the box a money box; its kind, index and count are then not shown.
    if (const s32 money = item_box_money(*e)) {
      HexToStr(money, text);
      zglFontDebugPrintf(4, y, kMoney, index, text);
    } else {
      const char *name = GetItemName(e->kind, e->index);
      zglFontDebugPrintf(4, y, "%3d %s", index, name ? name : "NULL");
      HexToStr(e->count, text);
      zglFontDebugPrintf(128, y, kCount, text);
    }
    // Taken flags are consecutive, one per box index, starting at ITEM_TAKEN_FLAG: box 5 uses
    // ITEM_TAKEN_FLAG + 5.
    if (zglFlagsGet1(ITEM_TAKEN_FLAG + (u32)index) == 1) zglFontDebugPrintf(152, y, "%s", kTaken);
    if (e->chance) {
      text[0] = 0;
      HexToStr(e->chance, text);
      zglFontDebugPrintf(186, y, kChance, text);
    }
  }
}

// Applies the pad to Page_0, DebugActor and FLAG_FRAME_60 first, then prints, so the frame shows
// the new selection. An actor of kind 1 gets only the heading lines, and a slot with no enemy
// record gets one notice in place of its sub-page.
void PauseMenuPageEnemy(void) {
  const u16 p = pad().pressed;
  if (p & ZGL_PAD_UP) Page_0 = wrap(Page_0 - 1, ENEMY_SUB_PAGES);
  if (p & ZGL_PAD_DOWN) Page_0 = wrap(Page_0 + 1, ENEMY_SUB_PAGES);
  // Left is tried before Right; if both are pressed, the second search starts from the slot the
  // first one found.
  for (s32 dir : {(p & ZGL_PAD_LEFT) ? -1 : 0, (p & ZGL_PAD_RIGHT) ? 1 : 0}) {
    if (!dir) continue;
    // k starts at 1 and stays below ACT_COUNT, so each other slot is tried at most once, nearest
    // first. If none is in use DebugActor stays as it was.
    for (s32 k = 1; k < ACT_COUNT; ++k) {
      const s32 slot = wrap(DebugActor + dir * k, ACT_COUNT);
      // The id is tested as a signed 16-bit value, so 0 and anything with the top bit set, such as
      // 0xFFFF, counts as an empty slot.
      if ((s16)actor[slot].id > 0) {
        DebugActor = (s16)slot;
        break;
      }
    }
  }
  if (p & ZGL_PAD_START) {
    // Cycles 0, 1, 2, 0. The two messages below answer to 1 and 2; 0 shows neither.
    FLAG_FRAME_60 = (FLAG_FRAME_60 + 1) % 3;
    Vibration_Set_Strong(255, 0, 60);
  }
  if (FLAG_FRAME_60 == 1) zglFontDebugPrintf(8, 24, "%s", kWelcome60);
  if (FLAG_FRAME_60 == 2) zglFontDebugPrintf(8, 24, "%s", "     30-Frame Debug Mode      ");
  // Brings DebugActor into range before it indexes actor, whatever value it had on entry.
  const s32 slot = wrap(DebugActor, ACT_COUNT);
  const sActor &a = actor[slot];
  // Only slots 0-15 have an enemy record.
  const sEnepc *e = slot < ENEPC_COUNT ? &enepc[slot] : nullptr;
  zglFontDebugPrintf(0, 0, kEnemyHeader, Page_0, DebugActor, e ? e->mesh : 0);
  if (a.kind == 1) {
    zglFontDebugPrintf(96, 12, "%s", kFace);
    return;
  }
  zglFontDebugPrintf(96, 12, "%s", kSubPageTitles[Page_0]);
  Lines l;
  if (!e)
    l.add("%s", kNoRecord);
  else
    sub_page(Page_0, a, *e, l);
  zglFontDebugPrintf(kLineX, l.y, "%s", kDown);
}

// Shows the model just above the given point, turning about the vertical axis. Light and placement
// are set first, since nmlModelEntry is given only the model.
void Debug_Mark(f32 x, f32 y, f32 z, LexModel *model) {
  if (!model) return;
  sLightSet *l = zglStudioGetLight2();
  zglLightCalcMatrix(l);
  nmlModelSetLight(&l->colour_matrix, &l->light_matrix);
  ZglMatrix place;
  zglMatrixUnit(&place);
  // A Times of 16 gives a quarter turn and 64 is back at zero. The remainder is taken before the
  // conversion to float, so a large Times loses no precision.
  zglMatrixRotY(&place, &place, (f32)(Times % kTurnFrames) * 2.0f * kPi / (f32)kTurnFrames);
  // The translation row is written after the rotation, straight into the matrix, so the turn is
  // about the marker's own origin and not the world's.
  place.m[3][0] = x;
  place.m[3][1] = y + kMarkRaise;
  place.m[3][2] = z;
  nmlModelSetPlace(&place);
  nmlModelEntry(model);
}

void DispDebugUwamono(void) {
  for (s32 i = 0; i < MAP_UNIT_COUNT; ++i) {
    const sMapUnit &u = MapUnit[i];
    if (!(u.flags & kUnitShown) || !u.model || u.id == -1) continue;
    ZglScreenVertex s;
    zglRotTransPers(&s, nullptr, &u.position, 0);
    // Leaves out points off the screen before a label is placed. The limits match the conversion
    // below: x 28673 becomes -32 and 36863 becomes 223, and y from 28161 to 36351 gives the same
    // range.
    if (s.x < 28673 || s.x > 36863 || s.y < 28161 || s.y > 36351 || s.z <= 0) continue;
    const s32 x = s.x / 32 - 928, y = s.y / 32 - 912;
    if (u.id <= 4095)
      zglFontDebugPrintf(x, y + 32, kPart, u.id);
    else
      zglFontDebugPrintf(x, y + 32, kModel, u.id);
    switch (u.uwa.type) {
      case UWA_DOOR: zglFontDebugPrintf(x, y + 44, kDoor); break;
      case UWA_KOWARE:
        zglFontDebugPrintf(x, y + 44, kBreakable);
        break_lines(u, x, y);
        break;
      case UWA_TRAP:
        // A key is held as a trap-type unit and told apart by its id; it shows its key value and
        // no break lines.
        if (u.id == kKeyId) {
          zglFontDebugPrintf(x, y + 44, kKey, u.key);
        } else {
          zglFontDebugPrintf(x, y + 44, u.id == kCollisionId ? kCollision : kTrap);
          break_lines(u, x, y);
        }
        break;
      case UWA_ITEM_BOX:
      case UWA_ITEM_SYMBOL: {
        zglFontDebugPrintf(x, y + 44, u.uwa.type == UWA_ITEM_BOX ? kBox : kItem);
        const ItemBoxEntry *e = item_box_entry(u.uwa.kind);
        // Leaves the switch, not the loop: the unit keeps its type label and can still get a key
        // line.
        if (!e) break;
        if (const s32 money = item_box_money(*e)) {
          zglFontDebugPrintf(x, y + 56, u.uwa.type == UWA_ITEM_BOX ? kBoxMoney : kItemMoney, money);
        } else {
          const char *name = GetItemName(e->kind, e->index);
          zglFontDebugPrintf(x, y + 56, kItemCount, name ? name : "NULL", e->count);
        }
        break;
      }
      case UWA_SAVE: zglFontDebugPrintf(x, y + 44, kSave); break;
      case UWA_SHOP: zglFontDebugPrintf(x, y + 44, kShop); break;
      default: break;
    }
    // Key units printed this value at y + 44 already. For the rest, 80 is the first row clear of
    // the two break lines at 56 and 68.
    if (u.id != kKeyId && u.key > 0) zglFontDebugPrintf(x, y + 80, kKey, u.key);
  }
}

void DispCollUwamono(void) {
  for (s32 i = 0; i < MAP_UNIT_COUNT; ++i) {
    sMapUnit &u = MapUnit[i];
    if (u.id == -1 || u.id == kKeyId || u.uwa.shape != UWA_SHAPE_CIRCLE) continue;
    if (!(u.flags & kUnitShown) || (u.flags & kUnitNoHit)) continue;
    DispPillar(&u.position, u.uwa.size[0] + 10.0f, 0x80FFFFFF);
  }
}

void DispPillar(ZglVector *position, f32 radius, u32 colour) {
  (void)radius;
  (void)colour;
  // Writes to the caller's vector, which for DispCollUwamono is the map unit's own position; null
  // is ignored.
  if (position) position->w = 1.0f;
}

}  // extern "C"

s32 pause_pages_cursor_for_tests(void) { return s_pages.cursor; }
