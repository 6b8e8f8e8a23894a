// Native declarations of zorv/Sound as scripts declare them.
package zorv;

public class Sound {
  public native void sequencePlay(int p0);
  public native void sequencePlay(int p0, int p1);
  public native void sequenceStop(int p0);
  public native void sequenceStop(int p0, int p1);
  public native void effectPlay(int p0, int p1, int p2);
  public native void effectStop(int p0);
  public native void streamPlay(int p0, int p1, int p2, int p3);
}
