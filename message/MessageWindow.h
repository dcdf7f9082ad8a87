#pragma once
// The message windows' pictures: the window objects (frame and text picture of each of the three
// windows, and the speaker's name plate) in the layer model's object records, the window commands
// that move and switch them, and drawing a page into a window's text picture.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/DirectDrawSurface.h"
#include "graphics/SceneRecords.h"
#include "message/MessagePage.h"
#include "resource/CsvTables.h"

class CTextRenderer;

namespace scene {
class ImagePool;
}

namespace message {

inline constexpr int kWindows = 3;
// Object records: the frame of window w is object w, its text picture object 3 + w, and the
// speaker's name plate object 6 (drawn by the window redraw, not by the scene's object step).
constexpr int FrameObject(int window) {
    return window;
}
constexpr int TextObject(int window) {
    return 3 + window;
}
inline constexpr int kNamePlateObject = 6;
inline constexpr int kNamePlateWidth = 400;
inline constexpr int kNamePlateHeight = 24;

inline constexpr int kFrameWidth = 800;
inline constexpr int kFrameHeight = 145;
inline constexpr int kDefaultFrameX = 0;
inline constexpr int kDefaultFrameY = 439;
inline constexpr int kTextOffsetX = 28;
inline constexpr int kTextOffsetY = 24;
inline constexpr int kIconNominalWidth = 25;

// The player's text options (system data) used when drawing text.
struct TextOptions {
    std::string faceName;  // Shift-JIS
    bool antialias = true;
    bool bold = false;
    bool shadow = true;
    bool outline = false;
    // Every character drawn in this colour (COLORREF: the read colour of a page read before)
    // instead of its own.
    std::optional<std::uint32_t> colour;
};

// The window colour and opacity of the frames (system data).
struct WindowLook {
    int red = 0;
    int green = 0;
    int blue = 0;
    int opacity = 160;
};

// Icon pictures of "iconlist.csv", read from the picture archive when first drawn.
class CIconPictures {
  public:
    void SetTable(const IconTable* table, const CArchive* pictures);
    // The icon's index in the table (first entry with exactly that name), -1 when none.
    int Find(std::string_view name) const;
    // The icon's picture; null for a bad index or a picture that cannot be read.
    CDirectDrawSurface* Picture(int index);

  private:
    const IconTable* table_ = nullptr;
    const CArchive* pictures_ = nullptr;
    std::vector<std::unique_ptr<CDirectDrawSurface>> loaded_;
};

// The start of a story: every window's frame a solid picture of the window colour at its default
// place, every text picture blank and transparent; only window 0's text object is shown.
void ResetWindowObjects(scene::ImagePool& pool, scene::ObjectLayers& objects,
                        const WindowLook& look);
// After a game is loaded and the pool rebuilt: the frames that are solid colours get the window
// opacity again and every text picture is cleared to transparent (the pages are drawn again).
void RestoreWindowPictures(scene::ImagePool& pool, const scene::ObjectLayers& objects,
                           const WindowLook& look);
// "WinPos": the frame at (x, y) and the text at (x + 28, y + 24).
void PlaceWindow(scene::ObjectLayers& objects, int window, int x, int y);
// "WinFrame": "ON" shows the frame and text objects; otherwise the frame is hidden.
void SetWindowFrame(scene::ObjectLayers& objects, int window, bool on);
// "WinSetPry": window w's frame at priority 10 p + 1 and its text at 10 p.
void SetWindowPriorities(scene::ObjectLayers& objects, const int priorities[kWindows]);
// "WinImage": the frame shows the picture; the text picture becomes a blank picture of the same
// size.
void SetWindowImage(scene::ImagePool& pool, scene::ObjectLayers& objects, int window,
                    std::string_view picture, const CArchive* archive);

// Draws the page into the text picture: cleared to transparent black, then every laid-out
// character inside the picture (icons scaled to the character width) and the ruby.
void DrawPage(CDirectDrawSurface& picture, const Page& page, CTextRenderer& renderer,
              const TextOptions& options, CIconPictures& icons);
// Draws the characters first..last-1 only (the reveal), without clearing.
void DrawPageRange(CDirectDrawSurface& picture, const Page& page, CTextRenderer& renderer,
                   const TextOptions& options, CIconPictures& icons, int first, int last);

// Parts of the system picture sheet "SYSWIN.BMP".
enum class SystemPart {
    WaitIcon,        // 72 x 26, also the voice-replay look
    BacklogVoice,    // 20 x 20
    BacklogVoiceOn,  // 20 x 20, while its voice plays
    ScrollUp,        // 20 x 20 scroll-bar parts; the pressed look is 20 pixels to the right
    ScrollPageUp,
    ScrollPageDown,
    ScrollDown,
    ThumbTop,     // 20 x 2
    ThumbBottom,  // 20 x 2
    ThumbBody,    // 20 x 1, stretched
    // The message window's buttons, drawn at their places while the system icon is on.
    SaveButton,       // 63 x 29
    LoadButton,       // 63 x 29
    BacklogButton,    // 23 x 25
    AutoButton,       // 23 x 25
    SkipButton,       // 23 x 25
    ChoiceHighlight,  // 400 x 24, over the highlighted text choice (object 6's picture)
};
struct PartRect {
    int x, y, w, h;
};
PartRect SystemPartRect(SystemPart part, bool pressed = false);
const char* SystemSheetName();
// The sheet reaches far enough to hold the part.
bool SheetHolds(const CDirectDrawSurface* sheet, SystemPart part, bool pressed = false);
// Draws a part of the sheet at (x, y), blended by the sheet's alpha plane (or its colour key when
// it has none); the thumb body is stretched to `height` rows.
void DrawSystemPart(CDirectDrawSurface& target, CDirectDrawSurface& sheet, SystemPart part, int x,
                    int y, bool pressed = false, int height = 1);

// "name_plate.csv" and "highlight.csv" looked up by exact name (the 31 bytes of the field).
const NamePlateEntry* FindNamePlate(const NamePlateTable& table, std::string_view name);
const HighlightEntry* FindHighlight(const HighlightTable& table, std::string_view name);

// A speaker's name in white 18-pixel cells (9 for single-byte characters) from (x, y).
void DrawName(CDirectDrawSurface& picture, CTextRenderer& renderer, const TextOptions& options,
              std::string_view name, int x, int y);

// The speaker's name plate (object 6): a 400 x 24 picture with the speaker's highlight picture
// (when "highlight.csv" has one) behind the name, placed at the speaker's "name_plate.csv"
// position, or above the window's text when the table has none, at the text's priority (the
// caller sorts the objects). An empty name hides it.
void DrawNamePlate(scene::ImagePool& pool, scene::ObjectLayers& objects, int window,
                   std::string_view speaker, const NamePlateTable& plates,
                   const HighlightTable& highlights, const CArchive* archive,
                   CTextRenderer& renderer, const TextOptions& options);

}  // namespace message
