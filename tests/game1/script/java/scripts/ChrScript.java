// A character whose own thread walks and waits, and a stage-side call.
import zorv.util.Toolkit;

public class ChrScript extends zorv.Chr {
  static native void note(int v);

  static ChrScript made;

  public static void make() {
    made = new ChrScript();
    made.id = 0x1007;
    Toolkit.getPeer(made);
  }

  public void walk() {
    note(1);
    move(30, 2.0f, 4.0f, true);
    note(2);
  }

  public static void startWalk() {
    made.start(1, "walk");
  }

  public static void fromStage() {
    made.move(30, 2.0f, 4.0f, true);
    note(3);
  }
}
