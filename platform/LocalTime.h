#pragma once
// The local date and time of the wall clock (saved games record when they were written).
namespace platform {

struct LocalDateTime {
    int year = 0;    // four digits
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
};

LocalDateTime LocalNow();

}  // namespace platform
