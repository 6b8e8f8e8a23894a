// Native declarations of zorv/util/Spline as scripts declare them.
package zorv.util;

public class Spline {
  public static native Spline create();
  public native void setCtrlVertex(float[] p0, int p1, int p2, int p3);
  public native Vector4f getValue(int p0);
}
