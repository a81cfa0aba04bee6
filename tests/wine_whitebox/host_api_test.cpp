// Binding the host's functions, with the plug-in's code linked into the
// stand-in host that exports them.
#include <gtest/gtest.h>

#include "host/host_api.h"

namespace {

class HostApiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BindHostApi(), 1); }
};

TEST_F(HostApiTest, BindingTwiceLooksNothingUpAgainAndReleaseIsSafe) {
  HMODULE bound = HostApi.module;
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound, GetModuleHandleA(nullptr));
  EXPECT_EQ(BindHostApi(), 1);
  EXPECT_EQ(HostApi.module, bound);
  ReleaseHostApi();
  EXPECT_EQ(HostApi.module, nullptr);
  ReleaseHostApi();  // a second release (as after a failed attach) does nothing
  EXPECT_EQ(HostApi.module, nullptr);
  EXPECT_EQ(BindHostApi(), 1);
  EXPECT_NE(HostApi.APAJisToSjis, nullptr);
}

}  // namespace
