/*
 * Checks that a WheelMover turns its object by turnSpeed times direction degrees in each frame,
 * about the object's own axes. The tests set the axis flags, run frames and compare the local
 * rotation with a quaternion built by About.
 */
#include "PipeworkFixture.h"
#include "game/pipework/WheelMover.h"

namespace ws::test {
namespace {

class WheelMoverTest : public PipeworkTest {
 protected:
  WheelMoverTest() { mover = &Make("Wheel").AddComponent<WheelMover>(); }
  Quat Rotation() const { return mover->transform().localRotation(); }
  static Quat About(Vec3 axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between them, so the limit allows about 0.16 degrees.
  static bool Near(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }

  WheelMover* mover;
};

TEST_F(WheelMoverTest, EachSetAxisTurnsOncePerFrameInTheOrderXYZ) {
  struct Case {
    bool x, y, z;
    float direction;
    Quat expected;  // after one frame
  };
  const Vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
  // turnSpeed is left at its default here, and the expected values put that at 10 degrees a frame.
  const Case cases[] = {
      {false, false, false, 1.0f, Quat(1, 0, 0, 0)},
      {true, false, false, 1.0f, About(kX, 10)},
      {false, true, false, -1.0f, About(kY, -10)},
      {false, false, true, 0.0f, Quat(1, 0, 0, 0)},
      {true, true, true, 1.0f, About(kX, 10) * About(kY, 10) * About(kZ, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << c.y << c.z << " " << c.direction);
    // The cases share one mover, so the turn made by the case before has to be undone first.
    mover->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    mover->X = c.x;
    mover->Y = c.y;
    mover->Z = c.z;
    mover->direction = c.direction;
    Frames(1);
    EXPECT_TRUE(Near(Rotation(), c.expected));
  }
}

TEST_F(WheelMoverTest, TheTurnIsAboutTheObjectsOwnAxis) {
  // Tilted 90 degrees about z first: its own x now points along world y.
  mover->transform().SetLocalEulerAngles(Vec3(0, 0, 90));
  const Quat start = Rotation();
  mover->X = true;
  mover->turnSpeed = 30;
  Frames(1);
  // Multiplying on the right turns about the object's own x, on the left about the parent's x; the
  // second check shows that the two differ here.
  EXPECT_TRUE(Near(Rotation(), start * About(Vec3(1, 0, 0), 30)));
  EXPECT_FALSE(Near(Rotation(), About(Vec3(1, 0, 0), 30) * start));
}

TEST_F(WheelMoverTest, ItSpinsPerFrameAndGoesOnWhilePaused) {
  mover->Y = true;
  mover->turnSpeed = 5;
  engine.time().timeScale = 0.0f;
  // Frame length does not matter: three frames of any length are three turns.
  engine.RunFrame(0.001);
  engine.RunFrame(0.5);
  engine.RunFrame(0.02);
  EXPECT_TRUE(Near(Rotation(), About(Vec3(0, 1, 0), 15)));
}

}  // namespace
}  // namespace ws::test
