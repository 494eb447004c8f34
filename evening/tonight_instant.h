// Tonight's instant alone, without the label texts the main window shows: what the batch and
// the season need for each of many evenings, worked out without touching the heap.
#pragma once

#include <optional>

#include "astro/caltime.h"
#include "evening/tonight.h"

namespace planning {

struct TonightInstant {
    double TonightJd = 0;  // JD of local mean midnight after the evening date
    SpinDate Evening;      // the evening date in normal form
};

// ComputeTonightDates' JD and evening, the same numbers; empty when the year was refused (its
// message has gone to `messages`).
std::optional<TonightInstant> ComputeTonightInstant(int year, int month, int day,
                                                    double longitudeWest,
                                                    astro::MessageSink& messages);

}  // namespace planning
