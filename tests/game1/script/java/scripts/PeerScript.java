// Script objects that ask the Toolkit for their peers.
import zorv.util.Toolkit;

public class PeerScript {
  static native void note(int v);

  static Object peer;

  public static void chr(int algorithm, float ry) {
    zorv.Chr c = new zorv.Chr();
    c.id = 0x1005;
    c.algorithm = algorithm;
    c.px = 1;
    c.py = 2;
    c.pz = 3;
    c.ry = ry;
    peer = Toolkit.getPeer(c);
    note(c.peer == 0 ? 0 : 1);
    note(c.light == null ? 0 : 1);
  }

  public static void enepc() {
    zorv.Enepc e = new zorv.Enepc();
    e.id = 0x4001;
    peer = Toolkit.getPeer(e);
  }

  public static void unit() {
    zorv.Unit u = new zorv.Unit();
    peer = Toolkit.getPeer(u);
  }

  public static void uwamono() {
    peer = Toolkit.getPeer(new zorv.Uwamono());
  }

  // A unit's resource slots: the model slot, then slot 3 (none).
  public static void unitSlots() {
    zorv.Unit u = new zorv.Unit();
    peer = Toolkit.getPeer(u);
    Object res = "res";
    Toolkit.loadResource(u, res, 0);
    Toolkit.loadResource(u, res, 2);
    Toolkit.loadResource(u, res, 3);
  }

  public static void effect() {
    peer = Toolkit.getPeer(new zorv.Effect());
  }

  public static void stage() {
    zorv.Stage s = new zorv.Stage();
    s.id = 0x12345;
    peer = Toolkit.getPeer(s);
    note(s.peer == 0 ? 0 : 1);
  }

  public static void other() {
    peer = Toolkit.getPeer(new PeerScript());
  }

  public static void groups() {
    Toolkit.peerSetGroup(5, 0x12345);
  }

  public static void resource() {
    peer = Toolkit.loadResource("missing.bin");
  }

  public static void resourceThere() {
    peer = Toolkit.loadResource("there.bin");
  }
}
