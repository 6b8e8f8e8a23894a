// A talk's question as event scripts ask it: a menu made by the Menu
// class, its question and answers, and the answer read back.
public class TalkScript {
  static zorv.util.Menu ask;
  static int answer = -2;

  public static void question() {
    ask = zorv.util.Menu.create();
    ask.addQuery("Shall I tell you?");
    ask.addItem("Yes");
    ask.addItem("No");
  }

  public static void read() {
    answer = ask.getSelected();
  }
}
