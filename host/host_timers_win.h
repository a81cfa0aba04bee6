// Host timers asked for on the plug-in's behalf. The host calls a timer's
// callback in the plug-in's code, so every timer still pending is cancelled at
// clean-up: after the library is gone the host must find nothing of it to call.
#pragma once

#include "host/host_api.h"
#include "host/timer_places.h"

namespace kovinard {

// Asks the host for a one-shot timer with this delay, callback and data. The
// host is handed a stand-in callback of the plug-in's own, which frees the
// timer's place and then calls `callback` with the host's two values. Which
// place a request takes, or whether a like timer pending is left to do the
// work, is TakeTimerPlace's rule (the popup's hide is never refused).
// Returns 1 when a timer will call `callback`, 0 when every place is taken.
int RequestHostTimer(DWORD milliseconds, HostTimerCallback callback, DWORD data,
                     TimerNeed need = TimerNeed::kOrdinary);

// Cancels every requested timer that has not fired yet. A timer that fired is
// never cancelled: the host may by then use its number for another timer.
void CancelHostTimers();

}  // namespace kovinard
