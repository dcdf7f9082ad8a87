/*
 * Builds the requests for the date window and the training screen from the story's variables. Each
 * request function makes one VariableReader. Its reads fall back to 0 for undeclared names, and
 * its destructor logs those names together when the function returns. Variable names are formed
 * from ASCII prefixes and Shift-JIS words converted from UTF-8. The training request also carries
 * a callback that writes the player's choice into SEL_PID later.
 */
#include "script/StoryScreens.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/ErrorLog.h"
#include "res/Text.h"
#include "script/Variables.h"

namespace script {
namespace {

// The command variables of a character, in the order of the screen's rows (there is no "02").
constexpr const char* kCommandVariables[kTrainingCommands] = {
    "00_CMD", "01_CMD", "03_CMD", "04_CMD", "05_CMD",
    "06_CMD", "07_CMD", "08_CMD", "09_CMD", "10_CMD"};
// Indexed by the value of SEL_CID, so only 0, 1 and 2 select a character whose commands and
// parameters are read.
constexpr const char* kCharacterPrefixes[] = {"A_", "B_", "C_"};

// Reads variables for one request; those the table does not declare read as 0 and are named in
// one logger line when the request is complete.
class VariableReader {
  public:
    VariableReader(const CVariableTable& variables, const char* command)
        : variables_(variables), command_(command) {}
    // Runs when the request function returns, so each request logs at most one line.
    ~VariableReader() {
        if (missing_.empty()) return;
        std::string names;
        for (const std::string& name : missing_) names += (names.empty() ? "" : ", ") + name;
        ErrorLog().Log("%s: undeclared variables read as 0: %s", command_, names.c_str());
    }
    VariableReader(const VariableReader&) = delete;
    VariableReader& operator=(const VariableReader&) = delete;

    std::int32_t operator()(std::string_view name) {
        // A negative Find means undeclared. A name read twice while undeclared is listed twice in
        // the log line.
        if (variables_.Find(name) >= 0) return variables_.GetVariable(name);
        missing_.emplace_back(name);
        return 0;
    }

  private:
    const CVariableTable& variables_;
    const char* command_;
    std::vector<std::string> missing_;
};

// Joins an ASCII prefix to the Shift-JIS form of a UTF-8 word, for example "M_" and the stamina
// word.
std::string Named(std::string_view prefix, std::u8string_view utf8) {
    return std::string(prefix) + res::Sjis(utf8);
}

// The stamina, then the six parameters, each name after `prefix` and `staminaPrefix`.
std::array<std::int32_t, kTrainingValues> Parameters(VariableReader& read,
                                                     std::string_view staminaPrefix,
                                                     std::string_view prefix) {
    static constexpr std::u8string_view kParameters[] = {u8"精神", u8"愛情", u8"肉欲", u8"忠誠",
                                                         u8"技術"};
    std::array<std::int32_t, kTrainingValues> values{};
    // values[0] is the stamina under staminaPrefix and values[1] the stamina under prefix. The
    // five words below fill 2 to 6, which makes kTrainingValues = 7.
    values[0] = read(Named(staminaPrefix, u8"体力"));
    values[1] = read(Named(prefix, u8"体力"));
    for (std::size_t k = 0; k < std::size(kParameters); ++k)
        values[k + 2] = read(Named(prefix, kParameters[k]));
    return values;
}

}  // namespace

int Weekday(std::int32_t date) {
    const int month = date / 100;
    const int day = date % 100;
    // In month 8, day 1 gives 0 (Sunday) and day 8 gives 0 again. In month 9, day 1 gives (1 + 2)
    // % 7 = 3. The +7 keeps day 0 in range: month 8, day 0 gives 6. Every other month gives 0.
    if (month == 8) return ((day - 1) % 7 + 7) % 7;
    if (month == 9) return ((day + 2) % 7 + 7) % 7;
    return 0;
}

StoryDate DateOf(std::int32_t date) {
    // For example, 815 gives month 8, day 15, weekday 14 % 7 = 0.
    return {date / 100, date % 100, Weekday(date)};
}

DateRequest ReadDateRequest(const CVariableTable& variables, bool white) {
    VariableReader read(variables, "Date");
    return {DateOf(read(res::Sjis(u8"日付"))), white};
}

TrainingRequest ReadTrainingRequest(CVariableTable& variables, bool showChanges) {
    TrainingRequest r;
    VariableReader read(variables, showChanges ? "PlayEnd" : "PlayStart");
    r.date = DateOf(read(res::Sjis(u8"日付")));
    r.showChanges = showChanges;
    // An undeclared SEL_CID reads as 0, so it selects the "A_" variables.
    const std::int32_t character = read("SEL_CID");
    // Another character offers no command and no parameters; the end button still lets the
    // player leave.
    if (character >= 0 && character < static_cast<std::int32_t>(std::size(kCharacterPrefixes))) {
        const std::string_view prefix = kCharacterPrefixes[character];
        for (std::size_t k = 0; k < kTrainingCommands; ++k)
            r.commandShown[k] = read(std::string(prefix) + kCommandVariables[k]);
        r.values = Parameters(read, "M_", prefix);
    } else {
        // Only the shared stamina is read; commandShown and the other values stay 0.
        r.values[0] = read(Named("M_", u8"体力"));
    }
    // At PlayEnd the earlier values come from the "FM_" stamina and the "FH_" variables. At
    // PlayStart they are a copy of the current values.
    r.previousValues = showChanges ? Parameters(read, "FM_", "FH_") : r.values;
    // The table is captured by reference, so it must outlive any call of the callback. SEL_PID's
    // declaration is checked each time the callback runs.
    r.answer = [&variables](std::int32_t pid) {
        if (variables.Find("SEL_PID") < 0) {
            ErrorLog().Log("PlayStart: SEL_PID is not declared; the choice %d is lost", pid);
            return;
        }
        variables.SetVariable("SEL_PID", pid);
    };
    return r;
}

}  // namespace script
