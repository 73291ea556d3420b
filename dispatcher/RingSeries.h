#pragma once
#include <chrono>
#include <optional>

#include "dispatcher/CallerId.h"
#include "platform/MonotonicTime.h"

namespace zintor {

// No ring for this long ends a series of rings: longer than every ring cadence in use.
inline constexpr std::chrono::seconds kRingSeriesGap{10};

// The rings of one call, as the ring watcher hears them, and whoever the modem said is calling.
// The caller belongs to the series: it is forgotten when the series ends, by a page or by
// kRingSeriesGap without a ring, so that the next call starts with no caller until its own
// caller-ID lines come. The ring count is the watcher's, and no part of this.
struct RingSeries {
  CallerIdReader callerId;
  std::optional<MonotonicTime> lastRing;
};

// Ends the series at `now` when its last ring is kRingSeriesGap or longer ago.
void EndQuietSeries(RingSeries& s, MonotonicTime now);
// A ring was counted at `now`.
void RingHeard(RingSeries& s, MonotonicTime now);
// A page was made for the series: it is over.
void EndSeries(RingSeries& s);
// Whoever the series' caller-ID lines named.
const Caller& SeriesCaller(const RingSeries& s);

}  // namespace zintor
