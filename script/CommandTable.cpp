#include "script/CommandTable.h"

#include <algorithm>

#include "base/SjisText.h"

namespace script {
namespace {

using enum CommandId;

constexpr CommandInfo kCommands[] = {
    {"RenderTarget", RenderTarget, kStepExecute, "*"},
    {"RenderInit", RenderInit, kStepExecute, "*"},
    {"RenderCopy", RenderCopy, kStepExecute, "*"},
    {"RenderFlip", RenderFlip, kStepExecute, "*"},
    {"RenderUpdate", RenderUpdate, kStepRenderUpdate, "*"},
    {"ObjSetBg", ObjSetBg, kStepExecute, "*"},
    {"ObjSet", ObjSet, kStepExecute, "*"},
    {"ObjSetPos", ObjSetPos, kStepExecute, "*"},
    {"ObjSetARGB", ObjSetARGB, kStepExecute, "*"},
    {"ObjDel", ObjDel, kStepExecute, "*"},
    {"ObjCopy", ObjCopy, kStepExecute, "*"},
    {"ObjMove", ObjMove, kStepExecute, "*"},
    {"ObjPry", ObjPry, kStepExecute, "*"},
    {"ObjSetCol", ObjSetCol, kStepExecute, "*"},
    {"BgSet", BgSet, kStepLayer, "s"},
    {"BgSetXY", BgSetXY, kStepLayer, "nn"},
    {"BgSetColor", BgSetColor, kStepLayer, "nnn"},
    {"BgSetRate", BgSetRate, kStepLayer, "s"},
    {"BgSetARGB", BgSetARGB, kStepLayer, "*"},
    {"ChrSet", ChrSet, kStepLayer, "ns"},
    {"ChrSetXY", ChrSetXY, kStepLayer, "nnn|n"},
    {"ChrSetPry", ChrSetPry, kStepLayer, "|nnnnn"},
    {"ChrSetParts", ChrSetParts, kStepLayer, "*"},
    {"ChrDel", ChrDel, kStepLayer, "s"},
    {"ChrSetARGB", ChrSetARGB, kStepLayer, "*"},
    {"ChrMove", ChrMove, kStepLayer, "*"},
    {"Face", Face, kStepExecute, "*"},
    {"UpDate", UpDate, kStepScreen, "|s*"},
    {"Effect", Effect, kStepScreen, "s*"},
    {"WeatherMask", WeatherMask, kStepExecute, "s"},
    {"Rain", Rain, kStepExecute, "s"},
    {"RainPow", RainPow, kStepExecute, "n"},
    {"Snow", Snow, kStepExecute, "s|s"},
    {"SnowPow", SnowPow, kStepExecute, "n"},
    {"SnowSpeed", SnowSpeed, kStepExecute, "n"},
    {"WorldSize", WorldSize, kStepExecute, "*"},
    {"CameraPosition", CameraPosition, kStepExecute, "nnn"},
    {"CameraDirection", CameraDirection, kStepExecute, "nnn"},
    {"WindDirection", WindDirection, kStepExecute, "nnn"},
    {"Blur", Blur, kStepExecute, "*"},
    {"Blur2", Blur2, kStepExecute, "*"},
    {"VelkoEffect", VelkoEffect, kStepScreen, "s|s"},
    {"Leaf", Leaf, kStepExecute, "s|nn"},
    {"LeafPow", LeafPow, kStepExecute, "n"},
    {"Reversal", Reversal, kStepScreen, "s"},
    {"Mov", Mov, kStepExecute, "vn"},
    {"Add", Add, kStepExecute, "vn"},
    {"Sub", Sub, kStepExecute, "vn"},
    {"Mul", Mul, kStepExecute, "vn"},
    {"Div", Div, kStepExecute, "vn"},
    {"Mod", Mod, kStepExecute, "vn"},
    {"Inc", Inc, kStepExecute, "v"},
    {"Dec", Dec, kStepExecute, "v"},
    {"Rnd", Rnd, kStepExecute, "vnn"},
    {"If", If, kStepJumped, "l*"},
    {"Jump", Jump, kStepJumped, "l|f"},
    {"JumpR", JumpR, kStepJumped, "l|f"},
    {"JumpClear", JumpClear, kStepExecute, ""},
    {"Return", Return, kStepJumped, ""},
    {"SltAdd", SltAdd, kStepExecute, "ns|s"},
    {"SltDel", SltDel, kStepExecute, "s"},
    {"SltRun", SltRun, kStepTextChoice, ""},
    {"SltMaskAdd", SltMaskAdd, kStepExecute, "nlnnn"},
    {"SltMaskDel", SltMaskDel, kStepExecute, "s"},
    {"SltMaskRun", SltMaskRun, kStepMaskChoice, ""},
    {"SltMaskSet", SltMaskSet, kStepExecute, "s"},
    {"WinFrame", WinFrame, kStepWindow, "s"},
    {"WinClear", WinClear, kStepWindow, ""},
    {"WinPos", WinPos, kStepWindow, "|ss"},
    {"WinFontColor", WinFontColor, kStepExecute, "nnn"},
    {"/WinFontColor", WinFontColorEnd, kStepExecute, ""},
    {"WinFontSize", WinFontSize, kStepExecute, "nn"},
    {"WinCurrent", WinCurrent, kStepExecute, "n"},
    {"WinNumber", WinNumber, kStepExecute, "n|ss"},
    {"WinRubi", WinRubi, kStepExecute, "ss"},
    {"WinSetPry", WinSetPry, kStepWindow, "nnn"},
    {"WinDisplay", WinDisplay, kStepExecute, "s"},
    {"CR", CR, kStepExecute, ""},
    {"KW", KW, kStepClickWait, ""},
    {"TW", TW, kStepTimedWait, "|n"},
    {"SceneSet", SceneSet, kStepExecute, "s"},
    {"WinImage", WinImage, kStepWindowImage, "s"},
    {"RenderSet", RenderSet, kStepRenderSet, "*"},
    {"SndLoad", SndLoad, kStepExecute, "cs"},
    {"SndPlay", SndPlay, kStepSound, "cs|sssn"},
    {"SndStop", SndStop, kStepSound, "c|sn"},
    {"SndPlayIs", SndPlayIs, kStepExecute, "cv"},
    {"MoviePlay", MoviePlay, kStepExecute, "s"},
    {"CursorSet", CursorSet, kStepExecute, "*"},
    {"SystemIcon", SystemIcon, kStepWindow, "s"},
    {"TitleReturn", TitleReturn, kStepWindow, ""},
    {"WaitIcon", WaitIcon, kStepExecute, "s"},
    {"SysLock", SysLock, kStepExecute, "s"},
    {"SyncStart", SyncStart, kStepExecute, ""},
    {"SyncEnd", SyncEnd, kStepExecute, "v"},
    {"DateWin", DateWin, kStepExecute, "*"},
    {"Date", Date, kStepScreen, "|s"},
    {"PlayStart", PlayStart, kStepScreen, ""},
    {"PlayEnd", PlayEnd, kStepScreen, ""},
};

}  // namespace

const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo& command : kCommands) {
        if (base::EqualsNoCase(command.name, name)) return &command;
    }
    return nullptr;
}

std::span<const CommandInfo> Commands() {
    return kCommands;
}

}  // namespace script
