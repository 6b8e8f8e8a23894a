// Native declarations of zorv/vm/Thread as scripts declare them.
package zorv.vm;

public class Thread {
  public static native Thread create();
  public native void setTarget(java.lang.Object p0, java.lang.String p1);
  public native void start();
  public native void stop();
}
