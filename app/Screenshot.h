#pragma once
// Screenshots: the picture on the screen as a PNG file in "screenshots/" of the player's data
// directory, its name shown briefly over the picture.
#include <optional>
#include <string>

#include "platform/System.h"

// The file "YYYYMMDD-HHMM-N.png" (N counts from 1 to the first free name) in `directory` (native,
// ending with '/'), made when missing; the path written, or nothing (then the notice says so).
std::optional<std::string> SaveScreenshot(platform::WindowId window, const std::string& directory);
// The player's screenshot directory.
std::string ScreenshotDirectory();
