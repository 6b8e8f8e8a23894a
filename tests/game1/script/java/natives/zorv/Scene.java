// Native declarations of zorv/Scene as scripts declare them.
package zorv;

public class Scene {
  public int msg;
  public native void start(int p0, java.lang.Object p1);
  public native void stop();
}
