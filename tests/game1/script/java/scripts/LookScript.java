// A character whose own thread turns its look toward others.
import zorv.util.Toolkit;

public class LookScript extends zorv.Chr {
  static native void note(int v);

  static LookScript made, other;
  static zorv.Unit unit;

  public static void make() {
    made = new LookScript();
    made.id = 0x1003;
    Toolkit.getPeer(made);
    other = new LookScript();
    other.id = 0x1004;
    Toolkit.getPeer(other);
  }

  public void watch() {
    look_char(other);
    note(1);
    look_eye_set(10.0f, -5.0f);
    look_speed(0.5f);
    look_eye_speed(0.25f);
    note(2);
  }

  public static void startWatch() {
    made.start(1, "watch");
  }

  public static void point() {
    made.look_point(1.0f, 2.0f, 3.0f);
    made.look_eye_control(8);
  }

  public static void reset() {
    made.look_default();
  }
}
