/*
 * Keeps a series' time in lastRing: RingHeard sets it, EndQuietSeries clears it and the caller
 * after a gap, and EndSeries resets everything.
 */
#include "dispatcher/RingSeries.h"

namespace zintor {

void EndQuietSeries(RingSeries& s, MonotonicTime now) {
  // Exactly kRingSeriesGap of quiet already ends the series.
  if (!s.lastRing || now - *s.lastRing < kRingSeriesGap) return;
  ForgetCaller(s.callerId);
  s.lastRing.reset();
}

void RingHeard(RingSeries& s, MonotonicTime now) {
  s.lastRing = now;
}

void EndSeries(RingSeries& s) {
  s = {};
}

const Caller& SeriesCaller(const RingSeries& s) {
  return s.callerId.block.caller;
}

}  // namespace zintor
