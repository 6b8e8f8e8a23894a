// A scene and a stage with members, for the scene natives' tests: every
// step they take is noted, so the tests read the order of the calls.
class CastScene extends zorv.Scene {
  static native void note(int v);

  Hero hero;
  Door door;
  Extra extra;
  int count;

  CastScene() {
    note(1);
  }

  public void init() {
    note(5);
  }

  public void play() {
    note(10);
    zorv.vm.System.sleep(2);
    note(11);
  }

  public void again() {
    note(20);
  }

  public void restart() {
    note(40);
    start(1, "again");
    note(41);
  }

  public void cleanup() {
    note(30);
  }
}

// A character member: the scene's constructor form, a back reference of the
// scene's exact class and one of its super class.
class Hero extends zorv.Chr {
  CastScene scene;
  zorv.Scene base;
  CastStage stage;

  Hero() {
    CastScene.note(6);
  }

  Hero(CastScene s) {
    CastScene.note(2);
  }

  public void init() {
    CastScene.note(3);
  }
}

class Door extends zorv.Unit {
  CastScene scene;

  public void init() {
    CastScene.note(4);
  }
}

// No init: not a member.
class Extra extends zorv.Chr {}

class CastStage extends zorv.Stage {
  Hero hero;
  Door door;

  CastStage() {
    CastScene.note(100);
  }

  public void init() {
    CastScene.note(105);
  }

  public void walk() {
    CastScene.note(110);
    zorv.vm.System.sleep(1);
    CastScene.note(111);
  }

  public void turn() {
    CastScene.note(120);
    start(1, "walk");
    CastScene.note(121);
  }
}
