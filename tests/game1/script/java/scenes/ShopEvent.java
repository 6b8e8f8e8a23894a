// An event that opens shop 1 and ends when the shop is closed.
class ShopEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.enterShop(1);
  }
}
