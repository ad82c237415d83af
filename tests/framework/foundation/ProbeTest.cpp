/*
 * Calls a function defined elsewhere and expects 1 back.
 */
#include <gtest/gtest.h>
int teskProbe();
TEST(Probe, Works) { EXPECT_EQ(teskProbe(), 1); }
