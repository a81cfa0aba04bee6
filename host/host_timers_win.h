// Host timers asked for on the plug-in's behalf. The host calls a timer's
// callback in the plug-in's code, so every timer still pending is cancelled at
// clean-up: after the library is gone the host must find nothing of it to call.
#pragma once

#include "host/host_api.h"

namespace kovinard {

// Asks the host for a one-shot timer with this delay, callback and data. The
// host is handed a stand-in callback of the plug-in's own, which frees the
// timer's place and then calls `callback` with the host's two values. Once
// half the places are taken, a request like a pending one (same callback and
// data) is left to that earlier timer, which does the same work sooner.
// Returns 1 when a timer will call `callback`, 0 when every place is taken.
//
// One place is kept for requests made with TimerNeed::kNeverRefused (the
// popup's hide), which all have to be like one another: such a request then
// always finds a free place or a like timer pending, whatever other timers
// have filled the table.
enum class TimerNeed { kOrdinary, kNeverRefused };
int RequestHostTimer(DWORD milliseconds, HostTimerCallback callback, DWORD data,
                     TimerNeed need = TimerNeed::kOrdinary);

// Cancels every requested timer that has not fired yet. A timer that fired is
// never cancelled: the host may by then use its number for another timer.
void CancelHostTimers();

}  // namespace kovinard
