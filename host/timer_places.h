// The places of the timers asked of the host on the plug-in's behalf: which
// place a request takes, what a firing frees and what clean-up cancels. It
// needs no window; host_timers_win.cpp asks the host and fires through it.
// `Callback` is the host's callback type; its value-initialised form (null)
// marks a free place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kovinard {

// More timers than one burst of arrivals and re-colourings keeps pending at once.
inline constexpr size_t kTimerPlaces = 64;
// The last place, for the requests that are never refused.
inline constexpr size_t kOrdinaryPlaces = kTimerPlaces - 1;
// What TakeTimerPlace answers besides a place.
inline constexpr size_t kLeftToLikeTimer = kTimerPlaces;
inline constexpr size_t kNoTimerPlace = kTimerPlaces + 1;

enum class TimerNeed { kOrdinary, kNeverRefused };

template <typename Callback>
struct PendingTimer {
  Callback callback;  // null while the place is free
  uint32_t data;
  uint32_t timer;  // the host's number for it, to cancel it by; 0 for none
};

template <typename Callback>
using TimerPlaces = std::array<PendingTimer<Callback>, kTimerPlaces>;

// Takes a place for a request before the host is asked (a host may fire the
// timer at once) and answers it; kLeftToLikeTimer when a like timer (same
// callback and data) pending does the same work sooner, or kNoTimerPlace.
// Once half the places are taken a burst of like requests (many partner mails
// at once) takes no more, so that other timers still find one. The last place
// is kept for the requests that are never refused, which all have to be like
// one another: such a request then always finds a free place or a like timer.
template <typename Callback>
size_t TakeTimerPlace(TimerPlaces<Callback>& places, Callback callback, uint32_t data,
                      TimerNeed need) {
  size_t taken = 0;
  bool likePending = false;
  for (const PendingTimer<Callback>& pending : places) {
    taken += pending.callback != Callback{};
    likePending = likePending || (pending.callback == callback && pending.data == data);
  }
  if (taken >= kTimerPlaces / 2 && likePending) return kLeftToLikeTimer;
  size_t open = need == TimerNeed::kNeverRefused ? kTimerPlaces : kOrdinaryPlaces;
  for (size_t place = 0; place < open; ++place) {
    if (places[place].callback != Callback{}) continue;
    places[place] = {callback, data, 0};
    return place;
  }
  return kNoTimerPlace;
}

// Keeps the host's number for the timer at `place`, taken with `callback` and
// `data`, unless it fired while the host was asked. A host that answers 0 gives no number to
// cancel by; the place then stays taken until the timer fires, so that its
// callback still runs.
template <typename Callback>
void NoteHostTimer(TimerPlaces<Callback>& places, size_t place, Callback callback, uint32_t data,
                   uint32_t timer) {
  PendingTimer<Callback>& pending = places[place];
  bool firedAlready = pending.callback != callback || pending.data != data || pending.timer != 0;
  if (!firedAlready) pending.timer = timer;
}

// Frees the place of a timer that fired; its callback, or null when the place
// was free (cancelled, or fired once already).
template <typename Callback>
Callback TakeFiredTimer(TimerPlaces<Callback>& places, size_t place) {
  Callback callback = places[place].callback;
  places[place] = {};
  return callback;
}

// Frees every place, calling kill(number) for each timer pending with a
// number. A timer that fired is never cancelled: the host may by then use its
// number for another timer.
template <typename Callback, typename Kill>
void CancelPendingTimers(TimerPlaces<Callback>& places, Kill kill) {
  for (PendingTimer<Callback>& pending : places) {
    if (pending.callback != Callback{} && pending.timer != 0) kill(pending.timer);
    pending = {};
  }
}

}  // namespace kovinard
