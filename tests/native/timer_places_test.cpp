// The places of the host timers without a host: numbers stand for the
// callbacks (0 for none), and the test plays the host's part.
#include <gtest/gtest.h>

#include <vector>

#include "host/timer_places.h"

namespace {

using kovinard::kLeftToLikeTimer;
using kovinard::kNoTimerPlace;
using kovinard::kTimerPlaces;
using kovinard::TimerNeed;
using Places = kovinard::TimerPlaces<int>;

constexpr int kLike = 1;
constexpr int kOther = 2;

// Asks for a timer as the plug-in does; the host numbers it from 100.
size_t Request(Places& places, int callback, uint32_t data, TimerNeed need = TimerNeed::kOrdinary) {
  size_t place = kovinard::TakeTimerPlace(places, callback, data, need);
  if (place < kTimerPlaces) kovinard::NoteHostTimer(places, place, callback, data, 100 + place);
  return place;
}

// Ordinary requests until one is refused; how many were taken.
size_t FillWithOthers(Places& places) {
  uint32_t data = 0;
  while (Request(places, kOther, ++data) < kTimerPlaces) {
  }
  return data - 1;
}

std::vector<uint32_t> Cancelled(Places& places) {
  std::vector<uint32_t> killed;
  kovinard::CancelPendingTimers(places, [&](uint32_t timer) { killed.push_back(timer); });
  return killed;
}

TEST(TimerPlaces, ABurstOfLikeRequestsTakesHalfAndLeavesTheRestToOthers) {
  Places places = {};
  size_t like = 0;
  for (int mail = 0; mail < 1000; ++mail) like += Request(places, kLike, 0) < kTimerPlaces;
  EXPECT_EQ(like, kTimerPlaces / 2);
  EXPECT_EQ(Request(places, kLike, 0), kLeftToLikeTimer);
  EXPECT_EQ(Request(places, kLike, 1), kTimerPlaces / 2) << "other data is no like timer";
  EXPECT_EQ(FillWithOthers(places), kovinard::kOrdinaryPlaces - kTimerPlaces / 2 - 1);
  EXPECT_EQ(Request(places, kOther, 5000), kNoTimerPlace);
}

TEST(TimerPlaces, TheLastPlaceIsKeptForTheRequestsThatAreNeverRefused) {
  Places places = {};
  EXPECT_EQ(FillWithOthers(places), kovinard::kOrdinaryPlaces);
  EXPECT_EQ(Request(places, kLike, 0, TimerNeed::kNeverRefused), kTimerPlaces - 1);
  EXPECT_EQ(Request(places, kLike, 0, TimerNeed::kNeverRefused), kLeftToLikeTimer);
  EXPECT_EQ(kovinard::TakeFiredTimer(places, kTimerPlaces - 1), kLike);
  EXPECT_EQ(Request(places, kOther, 9000), kNoTimerPlace);
  EXPECT_EQ(Request(places, kLike, 0, TimerNeed::kNeverRefused), kTimerPlaces - 1);
}

TEST(TimerPlaces, AFiredTimerFreesItsPlaceOnceAndIsNeverCancelled) {
  Places places = {};
  Request(places, kLike, 7);
  Request(places, kOther, 8);
  Request(places, kLike, 9);
  EXPECT_EQ(kovinard::TakeFiredTimer(places, 1), kOther);
  EXPECT_EQ(kovinard::TakeFiredTimer(places, 1), 0) << "a host that fires twice reaches nothing";
  EXPECT_EQ(Cancelled(places), (std::vector<uint32_t>{100, 102}));
  EXPECT_EQ(Cancelled(places), (std::vector<uint32_t>{}));
  EXPECT_EQ(kovinard::TakeFiredTimer(places, 0), 0) << "a cancelled timer reaches nothing";
}

// The host may fire the timer while it is asked, and the place may be taken
// anew by then; a host that answers 0 gives no number to cancel by.
TEST(TimerPlaces, TheHostsNumberIsKeptOnlyForTheTimerStillPending) {
  struct Case {
    const char* what;
    bool firesWhileAsked;
    bool placeTakenAnew;
    uint32_t number;
    std::vector<uint32_t> cancelled;
  };
  const Case cases[] = {
      {"pending", false, false, 100, {100}},
      {"fired at once", true, false, 100, {}},
      {"fired, and the place taken by a like request", true, true, 100, {200}},
      {"answered 0", false, false, 0, {}},
  };
  for (const Case& c : cases) {
    Places places = {};
    size_t place = kovinard::TakeTimerPlace(places, kLike, 3, TimerNeed::kOrdinary);
    if (c.firesWhileAsked) kovinard::TakeFiredTimer(places, place);
    if (c.placeTakenAnew) places[place] = {kLike, 3, 200};
    kovinard::NoteHostTimer(places, place, kLike, 3, c.number);
    EXPECT_EQ(places[place].callback, c.firesWhileAsked && !c.placeTakenAnew ? 0 : kLike) << c.what;
    EXPECT_EQ(Cancelled(places), c.cancelled) << c.what;
  }
}

}  // namespace
