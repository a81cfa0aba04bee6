/*
 * Runs host timers through one shared table of places: a request takes a place, hands the host
 * that place's own callback, then notes the host's number. Firing or cancelling empties the place
 * again.
 */
#include "host/host_timers_win.h"

#include <utility>

namespace kovinard {

namespace {

TimerPlaces<HostTimerCallback> pendingTimers;

// One stand-in callback per place, so that a firing timer frees its own place.
template <size_t Place>
DWORD WINAPI FireTimerAt(DWORD value, DWORD data) {
  // The place is free before the callback runs, so the callback can request a timer itself; a
  // place already emptied gives null and nothing is called.
  if (HostTimerCallback callback = TakeFiredTimer(pendingTimers, Place)) callback(value, data);
  return 0;
}

template <size_t... Places>
constexpr std::array<HostTimerCallback, sizeof...(Places)> PlaceCallbacks(
    std::index_sequence<Places...>) {
  return {FireTimerAt<Places>...};
}
// The host passes back no place number, so index 5 holds FireTimerAt<5>, which knows its place.
constexpr auto kPlaceCallbacks = PlaceCallbacks(std::make_index_sequence<kTimerPlaces>());

}  // namespace

int RequestHostTimer(DWORD milliseconds, HostTimerCallback callback, DWORD data, TimerNeed need) {
  size_t place = TakeTimerPlace(pendingTimers, callback, data, need);
  if (place == kLeftToLikeTimer) return 1;
  if (place == kNoTimerPlace) return 0;
  DWORD timer = HostApi.APASetTimer(milliseconds, kPlaceCallbacks[place], data);
  NoteHostTimer(pendingTimers, place, callback, data, timer);
  return 1;
}

void CancelHostTimers() {
  CancelPendingTimers(pendingTimers, [](uint32_t timer) { HostApi.APAKillTimer(timer); });
}

}  // namespace kovinard
