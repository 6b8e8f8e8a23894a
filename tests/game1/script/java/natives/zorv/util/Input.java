// Native declarations of zorv/util/Input as scripts declare them.
package zorv.util;

public class Input {
  public int id;
  public static native Input create(int p0);
  public native int getButton();
  public native int getEdge();
  public native int getRepeat();
}
