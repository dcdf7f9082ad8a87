/*
 * Writes the picture the platform last showed to a PNG file under a name not yet taken, and tells
 * the player the result in a notice over the window. The steps run in order: get the pixels, make
 * the directory, pick a free name, write the file. A failure at any step leads to the same logged
 * message and failure notice.
 */
#include "app/Screenshot.h"

#include <cstdio>
#include <vector>

#include "base/ErrorLog.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "platform/PngWriter.h"
#include "platform/UserDirs.h"

namespace {

std::string FreeName(const std::string& directory) {
    const platform::LocalDateTime now = platform::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute);
    // Names differ only by N within one minute. The first shot of a minute takes -1; a second shot
    // in the same minute finds -1 taken and takes -2.
    for (int n = 1;; ++n) {
        std::string name = std::string(stamp) + "-" + std::to_string(n) + ".png";
        if (!platform::FileExists(directory + name)) return name;
    }
}

}  // namespace

std::string ScreenshotDirectory() {
    return platform::PlayerDataDirectory() + "screenshots/";
}

std::optional<std::string> SaveScreenshot(platform::WindowId window, const std::string& directory) {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::optional<std::string> written;
    if (platform::Sys().LastPicture(&pixels, &width, &height) &&
        platform::MakeDirectories(directory)) {
        const std::string path = directory + FreeName(directory);
        // Each pixel is one 32-bit value, so a row is width * 4 bytes; a picture 640 pixels wide
        // has rows of 2560 bytes.
        const platform::Picture picture{reinterpret_cast<const std::uint8_t*>(pixels.data()), width,
                                        height, width * 4, platform::kPixels8888};
        if (platform::WritePng(path, picture)) written = path;
    }
    if (written) {
        platform::Sys().ShowNotice(window, *written, platform::kNoticeMs);
    } else {
        ErrorLog().Log("SaveScreenshot: cannot write a screenshot in %s", directory.c_str());
        platform::Sys().ShowNotice(
            window, reinterpret_cast<const char*>(u8"スクリーンショットを保存できませんでした"),
            platform::kNoticeMs);
    }
    return written;
}
