// Native declarations of zorv/Movie as scripts declare them.
package zorv;

public class Movie {
  public int frame;
  public byte transparent;
  public byte alpha;
  public native void init(int p0);
  public native void start(int p0);
  public native void stop();
  public native void update();
}
