// A script that owns a spline: knots of (parameter, x, y, z).
import zorv.util.Spline;
import zorv.util.Vector4f;

public class SplineScript {
  static native void noteF(float v);

  static Vector4f first, second;

  public static void run() {
    Spline s = Spline.create();
    float[] knots = {0, 0, 0, 0, 0, 3, 4, 0, 0, 6, 8, 0};
    // Cumulative chord length, linear, the easing a straight 10 frames: 0, 5, 10.
    s.setCtrlVertex(knots, 0, 0x22, 10);
    noteF(knots[4]);
    noteF(knots[8]);
    first = s.getValue(5);
    noteF(first.x);
    noteF(first.y);
    second = s.getValue(10);
    noteF(first.x);
    noteF(second.w);
    noteF(first == second ? 1 : 0);
  }

  public static void tooMany() {
    Spline s = Spline.create();
    float[] knots = new float[26 * 4];
    for (int i = 0; i < 26; i++) knots[i * 4 + 1] = i;
    s.setCtrlVertex(knots, 1, 8, 0);
    noteF(s.getValue(3).x);
  }
}
