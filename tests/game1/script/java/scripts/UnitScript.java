// A map unit whose own thread slides and waits, and a stage-side call.
import zorv.util.Toolkit;

public class UnitScript extends zorv.Unit {
  static native void note(int v);

  static UnitScript made;

  public static void make() {
    made = new UnitScript();
    made.id = 0x1234;
    made.px = 1.0f;
    Toolkit.getPeer(made);
  }

  public void slide() {
    note(1);
    move(30, 2.0f, 4.0f, true);
    note(2);
    mtn(5, 0, 1.0f, true);
    note(3);
  }

  public static void startSlide() {
    made.start(1, "slide");
  }

  public static void fromStage() {
    made.move(30, 2.0f, 4.0f, true);
    note(4);
  }
}
