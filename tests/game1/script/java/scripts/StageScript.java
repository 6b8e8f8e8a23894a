// A scene script's main class: found by its super class in a pack scan.
public class StageScript extends zorv.Stage {
  public void init() {}
}
