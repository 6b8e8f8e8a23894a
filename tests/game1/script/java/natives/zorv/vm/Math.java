// Native declarations of zorv/vm/Math as scripts declare them.
package zorv.vm;

public class Math {
  public native void random();
  public native void atan2(float p0, float p1);
  public native void cos(float p0);
  public native void sin(float p0);
}
