// Native declarations of zorv/util/Input as scripts declare them.
package zorv.util;

public class Input {
  public native void create(int p0);
  public native void getButton();
  public native void getEdge();
  public native void getRepeat();
}
