// Objects, fields of every width, constructors, inheritance and instanceof.
class Shape {
  int x, y;
  float scale = 1.0f;
  short depth = -7;
  char tag = 'S';
  byte weight = 100;
  boolean visible;
  Shape next;
  static int made;

  Shape(int x, int y) {
    this.x = x;
    this.y = y;
    made++;
  }

  int area() { return 0; }

  int moved(int dx) { return x + dx; }
}

class Rect extends Shape {
  int w, h;

  Rect(int x, int y, int w, int h) {
    super(x, y);
    this.w = w;
    this.h = h;
    visible = true;
  }

  int area() { return w * h; }

  int perimeter() { return 2 * (w + h) + super.area(); }
}

class Square extends Rect {
  Square(int x, int y, int s) { super(x, y, s, s); }
}

public class Shapes {
  static int[] values;
  static float[] scales;
  static int[] kinds;
  static int count;

  public static void run() {
    Rect r = new Rect(1, 2, 3, 4);
    Square q = new Square(5, 6, 7);
    Shape s = new Shape(8, 9);
    r.next = q;
    q.next = s;
    r.scale = r.scale * 2.5f;
    q.depth = (short) (q.depth * 3);
    q.tag = (char) (q.tag + 1);
    q.weight = (byte) (q.weight + 20);
    int chain = 0;
    for (Shape p = r; p != null; p = p.next) chain += p.x;
    values = new int[] {r.area(), q.area(), s.area(), r.perimeter(), q.perimeter(), q.moved(10), r.x, r.y, q.w,
        q.h, q.depth, q.tag, q.weight, r.visible ? 1 : 0, s.visible ? 1 : 0, chain, Shape.made};
    scales = new float[] {r.scale, q.scale, s.scale};
    Object o = q;
    Object[] all = {r, q, s, "text", null};
    kinds = new int[all.length * 3];
    for (int i = 0; i < all.length; i++) {
      kinds[i * 3] = all[i] instanceof Shape ? 1 : 0;
      kinds[i * 3 + 1] = all[i] instanceof Rect ? 1 : 0;
      kinds[i * 3 + 2] = all[i] instanceof Square ? 1 : 0;
    }
    count = o instanceof Rect ? 2 : 3;
  }
}
