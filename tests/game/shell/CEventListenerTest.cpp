/*
 * Checks the defaults a listener inherits when it overrides nothing, and that deleting one through
 * a base pointer runs the derived destructor. Two small subclasses serve as the listeners, both
 * without a scene.
 */
#include "CEventListener.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

namespace Tesk
{
namespace
{

class Bare : public CEventListener
{
public:
    Bare() : CEventListener(1000, nullptr) {}
};

class Counted : public CEventListener
{
public:
    explicit Counted(int& destroyed) : CEventListener(4, nullptr), mDestroyed(destroyed) {}
    ~Counted() override { ++mDestroyed; }
    // A reference to the test's own counter, so the count can still be read once the object is
    // deleted.
    int& mDestroyed;
};

TEST(CEventListener, BaseAcceptsEverythingAndSkipsNothing)
{
    TeskAppBase app;
    app.mHeight = 800;
    Bare listener;
    EXPECT_EQ(listener.mID, 1000);
    EXPECT_EQ(listener.mScene, nullptr);
    EXPECT_EQ(listener.mSkipCharge, 0.0f);
    listener.Update(1.5f);
    listener.MouseDown(10, 10, 1);
    listener.KeyChar('a');
    EXPECT_TRUE(listener.SaveState(nullptr));
    EXPECT_TRUE(listener.LoadState(nullptr));
    EXPECT_FALSE(listener.CanSkip());
    EXPECT_FALSE(listener.Skip());
    EXPECT_EQ(listener.GetInstructions(), "");
    EXPECT_EQ(listener.GetInstructionsOffset(), 0);
    // With a height of 800 the bottom panel starts at 671, 129 pixels above the lower edge.
    EXPECT_FALSE(listener.IsInBottomPanel(670));
    EXPECT_TRUE(listener.IsInBottomPanel(671));
}

TEST(CEventListener, DeletingThroughTheBaseRunsTheDerivedDestructor)
{
    int destroyed = 0;
    CEventListener* listener = new Counted(destroyed);
    EXPECT_EQ(listener->mID, 4);
    delete listener;
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace Tesk
