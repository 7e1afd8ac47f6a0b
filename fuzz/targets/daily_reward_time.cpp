// Daily rewards' stored claim time (ISO 8601 text), and the text it is written back as.
#include "fuzz/FuzzTarget.h"

#include "kit/DailyRewards.h"

SALTMARROW_FUZZ_TARGET(daily_reward_time) {
    kit::DailyRewards::Clock::time_point time;
    if (!kit::DailyRewards::ParseTime(std::string(input), time)) return;
    kit::DailyRewards::Clock::time_point again;
    if (!kit::DailyRewards::ParseTime(kit::DailyRewards::FormatTime(time), again) || again != time)
        saltmarrow::fuzz::Fail("a claim time does not read back as itself");
}
