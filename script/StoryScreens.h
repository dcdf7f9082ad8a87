#pragma once
// What the story's own screens are opened with: the date window of "Date" and the training screen
// of "PlayStart" and "PlayEnd". The executor reads the story's variables into these requests and
// hands them to the application, which owns the screens.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class CDirectDrawSurface;
class CWaitToken;

namespace script {

class CVariableTable;

inline constexpr std::size_t kTrainingCommands = 10;
inline constexpr std::size_t kTrainingValues = 7;  // the stamina, then the six parameters

// The story's day: "日付" = month x 100 + day, and the weekday worked out from it (0 Sunday).
struct StoryDate {
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t weekday = 0;
};
StoryDate DateOf(std::int32_t date);
// The weekday the date window shows for "日付" = month x 100 + day.
int Weekday(std::int32_t date);

struct DateRequest {
    StoryDate date;
    bool white = false;  // black text on white
};

struct TrainingRequest {
    StoryDate date;
    bool showChanges = false;  // "PlayEnd": the changes blink, then the screen closes
    std::array<std::int32_t, kTrainingCommands> commandShown{};
    bool endButtonShown = true;
    std::array<std::int32_t, kTrainingValues> values{};
    std::array<std::int32_t, kTrainingValues> previousValues{};
    // The picture the screen is shown over; null takes the back buffer.
    CDirectDrawSurface* background = nullptr;
    // The command the player chose, for "SEL_PID"; null writes nothing.
    std::function<void(std::int32_t)> answer;
};

// The requests the commands make from the variables. A variable the game's table does not
// declare reads as 0, and one logger line names every such variable of the request.
DateRequest ReadDateRequest(const CVariableTable& variables, bool white);
TrainingRequest ReadTrainingRequest(CVariableTable& variables, bool showChanges);

// Opening the screens: true when it started, `waiter` then waiting until it ends.
using DateWindowOpener = std::function<bool(const DateRequest&, CWaitToken& waiter)>;
using TrainingOpener = std::function<bool(const TrainingRequest&, CWaitToken& waiter)>;

}  // namespace script
