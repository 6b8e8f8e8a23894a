// Native declarations of zorv/PlayControl as scripts declare them.
package zorv;

public class PlayControl {
  public static native PlayControl create();
  public native int getSignal();
  public native void signal(int p0);
  public native void init(int p0, int p1);
  public native void init(int p0, int p1, int p2, int p3, float p4);
  public native void loadCamera(java.lang.Object p0);
  public native void loadTimeChart(java.lang.Object p0);
  public native void start();
  public native void stop();
  public native void setObserver(int p0, int p1, java.lang.Object p2, java.lang.String p3);
  public native void setObserver(int p0, java.lang.String p1, java.lang.Object p2, java.lang.String p3);
  public native zorv.util.TCHParams getParams();
}
