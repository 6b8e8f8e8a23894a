// Scripts of the Runtime natives' tests: each notes what it saw.
import zorv.util.Runtime;

public class RuntimeScript {
  static native void note(int v);

  static int scene;
  static int entrance;
  static int key;
  static int value;
  static int code;
  static String name;
  static int[] words;

  public static void registers() {
    Runtime.setRegister(33, 7);
    note(Runtime.getRegister(1));
    Runtime.setRegister(31, 9);
    note(Runtime.getRegister(-1));
  }

  public static void jumpField() {
    note(1);
    Runtime.jumpCF(scene, entrance);
    note(2);
  }

  public static void jumpEvent() {
    note(1);
    Runtime.jumpEvent(scene);
    note(2);
  }

  public static void other() {
    note(3);
  }

  public static void getKey() {
    note(Runtime.getPartyData(key));
  }

  public static void setKey() {
    Runtime.setPartyData(key, value);
  }

  public static void friend() {
    Runtime.setFriend(5);
    Runtime.setFriend(0xF014);
  }

  public static void mail() {
    note(Runtime.mailFlag(code));
  }

  static int map;
  static int set;

  public static void battle() {
    Runtime.execBattle(map, set);
    note(1);
  }

  public static void minigame() {
    Runtime.minigameExec(99);
  }

  public static void cardGame() {
    Runtime.minigameExec(13);
  }

  public static void casino() {
    Runtime.minigameExec(14);
  }

  public static void movie() {
    Runtime.mpeg2(name);
  }

  public static void flags() {
    Runtime.setFlags(100, 3, 5);
    note(Runtime.getFlags(100, 3));
    Runtime.setFlags(10, 33, 1);
    Runtime.setFlags(10, 0, 1);
    note(Runtime.getFlags(524287, 2));
    note(Runtime.getFlags(524286, 2));
  }

  public static void lowByte() {
    note(Runtime.addItem(0x12345601, 1));
    note(Runtime.checkItem(0x12345601, 1));
  }

  public static void defocus() {
    Runtime.setDefocus(3, 2, words);
  }

  public static void capture() {
    Runtime.CaptureStart(name, 1);
  }

  public static void switches() {
    Runtime.enable(0x30);
    Runtime.disable(0x10);
    note(Runtime.getGameState());
    Runtime.setPlayerControl(false);
    note(Runtime.getGameState());
    Runtime.setPlayerControl(true);
    note(Runtime.getGameState());
    Runtime.setShootFlag(true);
    Runtime.setShootUwaCheck(true);
    Runtime.setShootHeightCheck(false);
    Runtime.setShootRange(4.5f);
    Runtime.setMenuLock();
    note(Runtime.getEntrance());
  }

  public static void lights() {
    Runtime.setIdLightCol(2, 0, 0.25f, 0.5f, 0.75f);
    Runtime.setIdLightCol(0, 1, 0.1f, 0.2f, 0.3f);
    Runtime.setIdLightCol(17, 0, 1.0f, 1.0f, 1.0f);
    Runtime.setDefocusParam(15, 15, 77);
    Runtime.setDefocusParam(16, 0, 88);
    Runtime.setDefocusParam(0, 16, 99);
  }
}
