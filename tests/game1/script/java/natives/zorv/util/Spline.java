// Native declarations of zorv/util/Spline as scripts declare them.
package zorv.util;

public class Spline {
  public native void create();
  public native void setCtrlVertex(float[] p0, int p1, int p2, int p3);
  public native void getValue(int p0);
}
