/*
 * Holds the fixed command vocabulary as one constant array and answers lookups by name against it.
 * FindCommand walks the array in order and returns the first entry whose name matches, so the
 * array order is the matching order, and Commands exposes the same array as a span. StopsStepper
 * splits step codes into those after which the stepper ends its frame and those after which it
 * reads on, so each entry's step code decides which side its command falls on.
 */
#include "script/CommandTable.h"

#include <algorithm>

#include "base/SjisText.h"

namespace script {
namespace {

using enum CommandId;

// Each row gives the script name, its id, the step code and the argument letters described with
// CommandInfo. In "ChrSetXY", "nnn|n" means three required numbers and one optional; "ChrSetPry"
// with "|nnnnn" makes all five optional; "If" with "l*" takes a label and then any number more;
// "JumpClear" with "" takes none.
constexpr CommandInfo kCommands[] = {
    {"RenderTarget", RenderTarget, StepCode::Execute, "*"},
    {"RenderInit", RenderInit, StepCode::Execute, "*"},
    {"RenderCopy", RenderCopy, StepCode::Execute, "*"},
    {"RenderFlip", RenderFlip, StepCode::Execute, "*"},
    {"RenderUpdate", RenderUpdate, StepCode::RenderUpdate, "*"},
    {"ObjSetBg", ObjSetBg, StepCode::Execute, "*"},
    {"ObjSet", ObjSet, StepCode::Execute, "*"},
    {"ObjSetPos", ObjSetPos, StepCode::Execute, "*"},
    {"ObjSetARGB", ObjSetARGB, StepCode::Execute, "*"},
    {"ObjDel", ObjDel, StepCode::Execute, "*"},
    {"ObjCopy", ObjCopy, StepCode::Execute, "*"},
    {"ObjMove", ObjMove, StepCode::Execute, "*"},
    {"ObjPry", ObjPry, StepCode::Execute, "*"},
    {"ObjSetCol", ObjSetCol, StepCode::Execute, "*"},
    {"BgSet", BgSet, StepCode::Layer, "s"},
    {"BgSetXY", BgSetXY, StepCode::Layer, "nn"},
    {"BgSetColor", BgSetColor, StepCode::Layer, "nnn"},
    {"BgSetRate", BgSetRate, StepCode::Layer, "s"},
    {"BgSetARGB", BgSetARGB, StepCode::Layer, "*"},
    {"ChrSet", ChrSet, StepCode::Layer, "ns"},
    {"ChrSetXY", ChrSetXY, StepCode::Layer, "nnn|n"},
    {"ChrSetPry", ChrSetPry, StepCode::Layer, "|nnnnn"},
    {"ChrSetParts", ChrSetParts, StepCode::Layer, "*"},
    {"ChrDel", ChrDel, StepCode::Layer, "s"},
    {"ChrSetARGB", ChrSetARGB, StepCode::Layer, "*"},
    {"ChrMove", ChrMove, StepCode::Layer, "*"},
    {"Face", Face, StepCode::Execute, "*"},
    {"UpDate", UpDate, StepCode::Screen, "|s*"},
    {"Effect", Effect, StepCode::Screen, "s*"},
    {"WeatherMask", WeatherMask, StepCode::Execute, "s"},
    {"Rain", Rain, StepCode::Execute, "s"},
    {"RainPow", RainPow, StepCode::Execute, "n"},
    {"Snow", Snow, StepCode::Execute, "s|s"},
    {"SnowPow", SnowPow, StepCode::Execute, "n"},
    {"SnowSpeed", SnowSpeed, StepCode::Execute, "n"},
    {"WorldSize", WorldSize, StepCode::Execute, "*"},
    {"CameraPosition", CameraPosition, StepCode::Execute, "ddd"},
    {"CameraDirection", CameraDirection, StepCode::Execute, "ddd"},
    {"WindDirection", WindDirection, StepCode::Execute, "ddd"},
    {"Blur", Blur, StepCode::Execute, "*"},
    {"Blur2", Blur2, StepCode::Execute, "*"},
    {"VelkoEffect", VelkoEffect, StepCode::Screen, "s|s"},
    {"Leaf", Leaf, StepCode::Execute, "s|dn"},
    {"LeafPow", LeafPow, StepCode::Execute, "n"},
    {"Reversal", Reversal, StepCode::Screen, "s"},
    {"Mov", Mov, StepCode::Execute, "vn"},
    {"Add", Add, StepCode::Execute, "vn"},
    {"Sub", Sub, StepCode::Execute, "vn"},
    {"Mul", Mul, StepCode::Execute, "vn"},
    {"Div", Div, StepCode::Execute, "vn"},
    {"Mod", Mod, StepCode::Execute, "vn"},
    {"Inc", Inc, StepCode::Execute, "v"},
    {"Dec", Dec, StepCode::Execute, "v"},
    {"Rnd", Rnd, StepCode::Execute, "vnn"},
    {"If", If, StepCode::Jumped, "l*"},
    {"Jump", Jump, StepCode::Jumped, "l|f"},
    {"JumpR", JumpR, StepCode::Jumped, "l|f"},
    {"JumpClear", JumpClear, StepCode::Execute, ""},
    {"Return", Return, StepCode::Jumped, ""},
    {"SltAdd", SltAdd, StepCode::Execute, "ns|s"},
    {"SltDel", SltDel, StepCode::Execute, "s"},
    {"SltRun", SltRun, StepCode::TextChoice, ""},
    {"SltMaskAdd", SltMaskAdd, StepCode::Execute, "nlnnn"},
    {"SltMaskDel", SltMaskDel, StepCode::Execute, "s"},
    {"SltMaskRun", SltMaskRun, StepCode::MaskChoice, ""},
    {"SltMaskSet", SltMaskSet, StepCode::Execute, "s"},
    {"WinFrame", WinFrame, StepCode::Window, "s"},
    {"WinClear", WinClear, StepCode::Window, ""},
    {"WinPos", WinPos, StepCode::Window, "|ss"},
    {"WinFontColor", WinFontColor, StepCode::Execute, "nnn"},
    {"/WinFontColor", WinFontColorEnd, StepCode::Execute, ""},
    {"WinFontSize", WinFontSize, StepCode::Execute, "nn"},
    {"WinCurrent", WinCurrent, StepCode::Execute, "n"},
    {"WinNumber", WinNumber, StepCode::Execute, "n|ss"},
    {"WinRubi", WinRubi, StepCode::Execute, "ss"},
    {"WinSetPry", WinSetPry, StepCode::Window, "nnn"},
    {"WinDisplay", WinDisplay, StepCode::Execute, "s"},
    {"CR", CR, StepCode::Execute, ""},
    {"KW", KW, StepCode::ClickWait, ""},
    {"TW", TW, StepCode::TimedWait, "|n"},
    {"SceneSet", SceneSet, StepCode::Execute, "s"},
    {"WinImage", WinImage, StepCode::WindowImage, "s"},
    {"RenderSet", RenderSet, StepCode::RenderSet, "*"},
    {"SndLoad", SndLoad, StepCode::Execute, "cs"},
    {"SndPlay", SndPlay, StepCode::Sound, "cs|sssn"},
    {"SndStop", SndStop, StepCode::Sound, "c|sn"},
    {"SndPlayIs", SndPlayIs, StepCode::Execute, "cv"},
    {"MoviePlay", MoviePlay, StepCode::Execute, "s"},
    {"CursorSet", CursorSet, StepCode::Execute, "*"},
    {"SystemIcon", SystemIcon, StepCode::Window, "s"},
    {"TitleReturn", TitleReturn, StepCode::Window, ""},
    {"WaitIcon", WaitIcon, StepCode::Execute, "s"},
    {"SysLock", SysLock, StepCode::Execute, "s"},
    {"SyncStart", SyncStart, StepCode::Execute, ""},
    {"SyncEnd", SyncEnd, StepCode::Execute, "v"},
    {"DateWin", DateWin, StepCode::Execute, "*"},
    {"Date", Date, StepCode::Screen, "|s"},
    {"PlayStart", PlayStart, StepCode::Screen, ""},
    {"PlayEnd", PlayEnd, StepCode::Screen, ""},
};

}  // namespace

// A linear scan over the whole table on every call, comparing without ASCII case, so "mov" and
// "MOV" both find "Mov"; an unknown name gives nullptr and the caller decides what that means.
const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo& command : kCommands) {
        if (base::EqualsNoCase(command.name, name)) return &command;
    }
    return nullptr;
}

// Twelve codes stop; Next, Execute, RenderSet, Jumped, NameParsed and Refused read on, so the line
// reader's Name stops the stepper while the parser's NameParsed does not. CGameMain::StepScript
// runs the executor for every stopping code but among the others only for Execute, so a Jumped or
// RenderSet line is not passed to it.
bool StopsStepper(StepCode code) {
    switch (code) {
        case StepCode::ClickWait:
        case StepCode::TimedWait:
        case StepCode::WindowImage:
        case StepCode::Sound:
        case StepCode::Layer:
        case StepCode::Screen:
        case StepCode::RenderUpdate:
        case StepCode::Window:
        case StepCode::TextChoice:
        case StepCode::MaskChoice:
        case StepCode::EndOfStory:
        case StepCode::Name:
            return true;
        default:
            return false;
    }
}

// The span views the static constexpr array, so it stays valid for the whole run and needs no
// copy.
std::span<const CommandInfo> Commands() {
    return kCommands;
}

}  // namespace script
