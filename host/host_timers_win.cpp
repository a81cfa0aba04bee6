#include "host/host_timers_win.h"

#include <array>
#include <cstddef>
#include <utility>

namespace kovinard {

namespace {

// More timers than one burst of arrivals and re-colourings keeps pending at once.
constexpr size_t kTimerPlaces = 64;
// The last place, for the requests that are never refused.
constexpr size_t kOrdinaryPlaces = kTimerPlaces - 1;

struct PendingTimer {
  HostTimerCallback callback;  // null while the place is free
  DWORD data;
  DWORD timer;  // the host's number for it, to cancel it by
};
std::array<PendingTimer, kTimerPlaces> pendingTimers;

// One stand-in callback per place, so that a firing timer frees its own place.
template <size_t Place>
DWORD WINAPI FireTimerAt(DWORD value, DWORD data) {
  HostTimerCallback callback = pendingTimers[Place].callback;
  pendingTimers[Place] = {};
  if (callback != nullptr) callback(value, data);
  return 0;
}

template <size_t... Places>
constexpr std::array<HostTimerCallback, sizeof...(Places)> PlaceCallbacks(std::index_sequence<Places...>) {
  return {FireTimerAt<Places>...};
}
constexpr auto kPlaceCallbacks = PlaceCallbacks(std::make_index_sequence<kTimerPlaces>());

bool LikeTimerPending(HostTimerCallback callback, DWORD data) {
  for (const PendingTimer& pending : pendingTimers)
    if (pending.callback == callback && pending.data == data) return true;
  return false;
}

size_t TakenPlaces() {
  size_t taken = 0;
  for (const PendingTimer& pending : pendingTimers) taken += pending.callback != nullptr;
  return taken;
}

}  // namespace

int RequestHostTimer(DWORD milliseconds, HostTimerCallback callback, DWORD data, TimerNeed need) {
  // A burst of like requests (many partner mails at once) takes at most half
  // the places, so that other timers still find one.
  if (TakenPlaces() >= kTimerPlaces / 2 && LikeTimerPending(callback, data)) return 1;
  size_t places = need == TimerNeed::kNeverRefused ? kTimerPlaces : kOrdinaryPlaces;
  for (size_t place = 0; place < places; ++place) {
    if (pendingTimers[place].callback != nullptr) continue;
    // Taken before the host is asked: a host may fire the timer at once.
    pendingTimers[place] = {callback, data, 0};
    DWORD timer = HostApi.APASetTimer(milliseconds, kPlaceCallbacks[place], data);
    PendingTimer& pending = pendingTimers[place];
    bool firedAlready = pending.callback != callback || pending.data != data || pending.timer != 0;
    // A host that answers 0 gives no number to cancel by; the place stays
    // taken until the timer fires, so that its callback still runs.
    if (!firedAlready) pending.timer = timer;
    return 1;
  }
  return 0;
}

void CancelHostTimers() {
  for (PendingTimer& pending : pendingTimers) {
    if (pending.callback != nullptr && pending.timer != 0) HostApi.APAKillTimer(pending.timer);
    pending = {};
  }
}

}  // namespace kovinard
