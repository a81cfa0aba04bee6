// Host timers with the plug-in's code linked into the test and a scripted
// host in place of the client's two timer functions: what the host is asked,
// what it may answer, and what clean-up cancels. Which place a request takes
// is tested without a host in tests/native/timer_places_test.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "host/host_api.h"
#include "host/host_timers_win.h"

namespace {

// The scripted host: timers numbered from 100, fired only when the test says.
struct ScriptedTimer {
  DWORD milliseconds;
  kovinard::HostTimerCallback callback;
  DWORD data;
  DWORD number;
};
std::vector<ScriptedTimer> started;
std::vector<DWORD> killed;
bool fireAtOnce;
bool answerZero;

DWORD WINAPI ScriptedSetTimer(DWORD milliseconds, kovinard::HostTimerCallback callback,
                              DWORD data) {
  DWORD number = answerZero ? 0 : static_cast<DWORD>(100 + started.size());
  started.push_back({milliseconds, callback, data, number});
  if (fireAtOnce) callback(number, data);
  return number;
}

DWORD WINAPI ScriptedKillTimer(DWORD timer) {
  killed.push_back(timer);
  return 1;
}

std::vector<DWORD> fired;  // the data values the plug-in's callbacks got
DWORD WINAPI NoteFired(DWORD, DWORD data) {
  fired.push_back(data);
  return 0;
}
DWORD WINAPI OtherCallback(DWORD, DWORD) { return 0; }

void Fire(const ScriptedTimer& timer) { timer.callback(timer.number, timer.data); }

class HostTimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = HostApi;
    HostApi.APASetTimer = ScriptedSetTimer;
    HostApi.APAKillTimer = ScriptedKillTimer;
    started.clear();
    killed.clear();
    fired.clear();
    fireAtOnce = answerZero = false;
  }
  void TearDown() override {
    kovinard::CancelHostTimers();
    HostApi = saved_;
  }

 private:
  kovinard::HostApiTable saved_;
};

TEST_F(HostTimersTest, HostSeesTheDelayAndDataAndTheCallbackRunsOnce) {
  EXPECT_EQ(kovinard::RequestHostTimer(2000, NoteFired, 7), 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].milliseconds, 2000u);
  EXPECT_EQ(started[0].data, 7u);
  Fire(started[0]);
  Fire(started[0]);  // a host that calls twice reaches the callback once
  EXPECT_EQ(fired, (std::vector<DWORD>{7}));
  kovinard::CancelHostTimers();
  EXPECT_TRUE(killed.empty()) << "a fired timer's number may be another timer's by now";
}

TEST_F(HostTimersTest, CleanUpCancelsExactlyThePendingOnes) {
  kovinard::RequestHostTimer(2000, NoteFired, 0);
  kovinard::RequestHostTimer(5, NoteFired, 1);
  kovinard::RequestHostTimer(2000, NoteFired, 0);
  Fire(started[1]);
  kovinard::CancelHostTimers();
  EXPECT_EQ(killed, (std::vector<DWORD>{100, 102}));
  // Cancelled: a host that fires them anyway reaches nothing.
  Fire(started[0]);
  EXPECT_EQ(fired, (std::vector<DWORD>{1}));
}

TEST_F(HostTimersTest, HostThatFiresAtOnceOrAnswersZero) {
  fireAtOnce = true;
  EXPECT_EQ(kovinard::RequestHostTimer(5, NoteFired, 3), 1);
  EXPECT_EQ(fired, (std::vector<DWORD>{3}));
  fireAtOnce = false;
  answerZero = true;
  EXPECT_EQ(kovinard::RequestHostTimer(5, NoteFired, 4), 1);
  // No number to cancel by, but the timer's callback still runs when fired.
  Fire(started.back());
  EXPECT_EQ(fired, (std::vector<DWORD>{3, 4}));
  kovinard::CancelHostTimers();
  EXPECT_TRUE(killed.empty());
}

TEST_F(HostTimersTest, ATimerThatIsNeverRefusedFindsAPlaceInAFullTable) {
  DWORD data = 0;
  while (kovinard::RequestHostTimer(5, OtherCallback, ++data) == 1 && data < 1000) {
  }
  ASSERT_LT(data, 1000u);
  size_t ordinary = started.size();
  using kovinard::TimerNeed;
  EXPECT_EQ(kovinard::RequestHostTimer(2000, NoteFired, 0, TimerNeed::kNeverRefused), 1);
  EXPECT_EQ(started.size(), ordinary + 1);
  // With that place taken too, a like request is left to the pending one.
  EXPECT_EQ(kovinard::RequestHostTimer(2000, NoteFired, 0, TimerNeed::kNeverRefused), 1);
  EXPECT_EQ(started.size(), ordinary + 1);
  Fire(started.back());
  EXPECT_EQ(fired, (std::vector<DWORD>{0}));
  // The kept place is free again, and still not for ordinary timers.
  EXPECT_EQ(kovinard::RequestHostTimer(5, OtherCallback, ++data), 0);
  EXPECT_EQ(kovinard::RequestHostTimer(2000, NoteFired, 0, TimerNeed::kNeverRefused), 1);
}

}  // namespace
