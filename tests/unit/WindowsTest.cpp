#include <gtest/gtest.h>

#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"
#include "toolkit/Windows.h"

namespace zintor {
namespace {

// Every frame of the animation is shown: the number of screens presented is the number of
// frames, and those that leave the row above the centre blank are the one-row widening frames.
class FrameCounter : public fake::World {
 public:
  explicit FrameCounter(int centreRow) : centreRow_(centreRow) {}
  void Present(const ScreenImage& image) override {
    fake::World::Present(image);
    if (fake::ScreenText(image, centreRow_ - 1, centreRow_ - 1).empty()) ++widening;
  }
  int widening = 0;

 private:
  int centreRow_;
};

TEST(ExplodeWindow, WidensThenHeightensFrameByFrame) {
  struct Window {
    int top, left, bottom, right, centreRow, widening, heightening;
  };
  for (const Window& w : {Window{2, 52, 19, 78, 10, 13, 9}, Window{16, 2, 20, 45, 18, 22, 2},
                          Window{7, 2, 9, 16, 8, 7, 1}}) {
    FrameCounter world(w.centreRow);
    Console con(world, world, world);
    Flush(con);  // the blank screen
    const int before = world.presents;
    world.widening = 0;
    SetColor(con, 14, 1);
    ExplodeWindow(con, w.top, w.left, w.bottom, w.right);
    EXPECT_EQ(world.widening, w.widening) << w.top << "," << w.left;
    EXPECT_EQ(world.presents - before - world.widening, w.heightening) << w.top << "," << w.left;
  }
}

}  // namespace
}  // namespace zintor
