#pragma once
// The script vocabulary: every command name, in the order names are matched, with the step code
// the parser returns for it and the shape of its arguments.
#include <cstdint>
#include <span>
#include <string_view>

namespace script {

// Step codes: what the stepper does after a line. The numbers are the ones traces show.
enum class StepCode : int {
    Next = 0,           // read the next line
    Execute = 1,        // run the executor, read on
    ClickWait = 2,      // "KW"
    TimedWait = 3,      // "TW"
    WindowImage = 6,    // "WinImage"
    Sound = 9,          // sound commands
    RenderSet = 10,     // "RenderSet"
    Layer = 11,         // background and character commands
    Screen = 12,        // updates, effects, date and training screens
    RenderUpdate = 13,  // "RenderUpdate"
    Window = 14,        // window and system commands
    Jumped = 16,        // a jump, call or return moved the position
    TextChoice = 17,    // "SltRun"
    MaskChoice = 18,    // "SltMaskRun"
    NameParsed = 19,    // a name line, as the parser reports it
    EndOfStory = 20,    // "#"
    Refused = 21,       // error or command refused
    Name = 22,          // a name line, as the line reader reports it
};

// The codes after which the stepper stops for this frame: the line changed what the player sees,
// or waits for something.
bool StopsStepper(StepCode code);

enum class CommandId : std::uint8_t {
    RenderTarget,
    RenderInit,
    RenderCopy,
    RenderFlip,
    RenderUpdate,
    ObjSetBg,
    ObjSet,
    ObjSetPos,
    ObjSetARGB,
    ObjDel,
    ObjCopy,
    ObjMove,
    ObjPry,
    ObjSetCol,
    BgSet,
    BgSetXY,
    BgSetColor,
    BgSetRate,
    BgSetARGB,
    ChrSet,
    ChrSetXY,
    ChrSetPry,
    ChrSetParts,
    ChrDel,
    ChrSetARGB,
    ChrMove,
    Face,
    UpDate,
    Effect,
    WeatherMask,
    Rain,
    RainPow,
    Snow,
    SnowPow,
    SnowSpeed,
    WorldSize,
    CameraPosition,
    CameraDirection,
    WindDirection,
    Blur,
    Blur2,
    VelkoEffect,
    Leaf,
    LeafPow,
    Reversal,
    Mov,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Inc,
    Dec,
    Rnd,
    If,
    Jump,
    JumpR,
    JumpClear,
    Return,
    SltAdd,
    SltDel,
    SltRun,
    SltMaskAdd,
    SltMaskDel,
    SltMaskRun,
    SltMaskSet,
    WinFrame,
    WinClear,
    WinPos,
    WinFontColor,
    WinFontColorEnd,
    WinFontSize,
    WinCurrent,
    WinNumber,
    WinRubi,
    WinSetPry,
    WinDisplay,
    CR,
    KW,
    TW,
    SceneSet,
    WinImage,
    RenderSet,
    SndLoad,
    SndPlay,
    SndStop,
    SndPlayIs,
    MoviePlay,
    CursorSet,
    SystemIcon,
    TitleReturn,
    WaitIcon,
    SysLock,
    SyncStart,
    SyncEnd,
    DateWin,
    Date,
    PlayStart,
    PlayEnd,
};

// The arguments a command takes, one letter each, in script order:
//   n a number (a decimal integer or a variable, read with the value rule)
//   d a decimal fraction ("0.002", "-1.5"), a decimal integer or a variable
//   v a variable that receives a result
//   l a label of the current file (of the file in the next argument, when one is given)
//   f a script file
//   c a sound channel name
//   s any text
// Letters after "|" are optional; a final "*" allows any number of further arguments.
struct CommandInfo {
    std::string_view name;
    CommandId id;
    StepCode stepCode;
    std::string_view arguments;
};

// The command of that name (compared without regard to ASCII case), or null.
const CommandInfo* FindCommand(std::string_view name);

// The whole table, in matching order.
std::span<const CommandInfo> Commands();

}  // namespace script
