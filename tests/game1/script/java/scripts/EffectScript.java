// An effect whose script switches its flags, turns it and reads it back.
public class EffectScript extends zorv.Effect {
  static native void note(int v);

  static EffectScript made;

  public static void make() {
    made = new EffectScript();
    made.args = new int[] {0x7F102030, 20, 1};
  }

  public static void flags() {
    made.setForceLoop(true);
    note(made.getForceLoop());
    made.setForceLoop(false);
    note(made.getForceLoop());
    made.setClip(true);
    note(made.getClip());
    made.rx = 90.0f;
    made.setRotate();
    made.rx = 0.0f;
    made.getRotate();
    note((int) (made.rx * 1000.0f + 0.5f));
    made.setScale(2.0f, 3.0f, 4.0f);
    zorv.util.Vector4f v = made.getScale();
    note((int) v.y);
  }

  public static void fade() {
    made.call(5);
  }
}
