// Scripts of the play control's tests: a clock, a chart, a camera pack and
// an observer that notes what it is handed.
import zorv.PlayControl;
import zorv.util.TCHParams;

public class PlayScript {
  static native void note(int v);
  static native void noteF(float v);

  static PlayControl play;
  static Object chart;
  static Object pack;
  static int flags;

  public void onKey() {
    TCHParams p = play.getParams();
    note(p.curve);
    noteF(p.key);
    note(p.frame);
  }

  public static void clock() {
    play = PlayControl.create();
    play.init(0, flags, 10, 20, 1.0f);
    play.start();
  }

  public static void halfSpeed() {
    play = PlayControl.create();
    play.init(0, 0, 10, 20, 0.5f);
    play.start();
  }

  public static void loadChart() {
    play = PlayControl.create();
    play.loadTimeChart(chart);
  }

  public static void observeByName() {
    play.setObserver(0, "cam", new PlayScript(), "onKey");
  }

  public static void observeMissing() {
    play.setObserver(0, "nothing", new PlayScript(), "onKey");
  }

  public static void withPack() {
    play = PlayControl.create();
    play.loadCamera(pack);
    play.init(2, 0);
    play.start();
  }

  public static void signal() {
    note(play.getSignal());
    play.signal(7);
    note(play.getSignal());
  }
}
