// Main classes of scene packs for the manager's tests; each pack holds some
// of these (the tests choose which).
class FieldStage extends zorv.Stage {
  static native void note(int v);

  public void talkPlain(zorv.Enepc who) {
    note(1);
  }

  public void talkWindow(zorv.Enepc who, zorv.util.Window w) {
    note(2);
    zorv.vm.System.sleep(1);
    note(3);
  }

  public void entered(int area) {
    note(100 + area);
    zorv.vm.System.sleep(1);
    note(200 + area);
  }

  public void field(int a, int b) {
    note(a * 10 + b);
  }

  public void slow() {
    zorv.vm.System.sleep(5);
    note(7);
  }

  // The ladder's calls at its top and its bottom.
  // The drill's calls.
  public void drill_timeover() {
    note(3000);
  }

  public void drill_stanby() {
    note(3001);
  }

  public void drill_end() {
    note(3002);
  }

  public void drill_stop() {
    note(3003);
  }

  public void HashigoTop(int ladder) {
    note(1000 + ladder);
  }

  public void HashigoBottom(int ladder) {
    note(2000 + ladder);
  }
}

class EventScene extends zorv.Scene {}

class OtherStage extends zorv.Stage {}
