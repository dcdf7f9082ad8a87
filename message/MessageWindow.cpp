/*
 * Builds and draws the message windows' scene objects. Each window is a frame object and a text
 * object, plus one shared name-plate object. These functions reset, place, prioritise and give
 * pictures to those objects in the image pool. DrawPage renders a laid-out Page into a text
 * picture in order: characters with optional shadow and outline, icons loaded on first use through
 * CIconPictures, then ruby. The system-sheet functions give the source rectangles of buttons and
 * scroll parts. Name-plate positions and highlight backgrounds are looked up by speaker name.
 */
#include "message/MessageWindow.h"

#include <algorithm>
#include <array>

#include "graphics/ImagePool.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "platform/Sjis.h"

namespace message {
namespace {

bool ValidWindow(int window) {
    return window >= 0 && window < kWindows;
}

scene::SceneLayer& Object(scene::ObjectLayers& objects, int index) {
    return objects.layers[static_cast<std::size_t>(index)];
}

// The colour a page's character is drawn in: its own, or the one the options give every character.
std::array<int, 3> InkOf(const TextOptions& options, const PageChar& c) {
    // A set colour replaces every character's own colour. Its low byte is red, then green, then
    // blue, so 0x0000FF draws red.
    if (!options.colour) return {c.red, c.green, c.blue};
    const std::uint32_t colour = *options.colour;
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}

// The character drawn in black 2 pixels down and right (shadow), then in its colour.
void DrawGlyph(CDirectDrawSurface& picture, CTextRenderer& renderer, const TextOptions& options,
               std::string_view text, int x, int y, int w, int h, int r, int g, int b) {
    // The shadow is always drawn without outline; only the top copy uses the outline option.
    renderer.SetSize(w, h);
    if (options.shadow) {
        renderer.SetColor(0, 0, 0);
        renderer.SetStyle(CTextRenderer::StyleFor(options.antialias, false));
        renderer.SetPosition(x + 2, y + 2);
        renderer.DrawCharacter(picture, text);
    }
    renderer.SetColor(r, g, b);
    renderer.SetStyle(CTextRenderer::StyleFor(options.antialias, options.outline));
    renderer.SetPosition(x, y);
    renderer.DrawCharacter(picture, text);
}

// The text picture is laid over the window by its own opacity: the icon's area takes the icon's
// opacity (nearest pixel of the icon at the drawn size), or becomes opaque for an icon without one.
void ShowIconArea(CDirectDrawSurface& picture, const CDirectDrawSurface& icon, int x, int y, int w,
                  int h) {
    // Nothing changes when the text picture has no alpha plane or the area is empty.
    if (!picture.alpha.IsCreated() || w <= 0 || h <= 0) return;
    const bool ownAlpha = icon.hasAlpha && icon.alpha.IsCreated();
    // Rows above the picture are skipped by starting at -y, and rows below it by the height check.
    for (int row = std::max(0, -y); row < h && y + row < picture.alpha.height; ++row) {
        std::uint8_t* out = picture.alpha.Row(y + row);
        // Nearest source row: a 36-high icon drawn 18 high reads icon row 10 for row 5.
        const int sy = row * icon.Height() / h;
        for (int col = std::max(0, -x); col < w && x + col < picture.alpha.width; ++col) {
            const std::uint8_t a = ownAlpha ? icon.alpha.Row(sy)[col * icon.Width() / w] : 255;
            // Keeping the larger value never makes text already drawn underneath less opaque.
            out[x + col] = std::max(out[x + col], a);
        }
    }
}

void DrawIcon(CDirectDrawSurface& picture, CIconPictures& icons, const PageChar& c) {
    CDirectDrawSurface* icon = icons.Picture(c.iconIndex);
    if (!icon || !icon->HasPixels()) return;
    // Both sides scale by the width ratio, so the aspect is kept; at kIconNominalWidth the icon
    // keeps its own size.
    const int w = icon->Width() * c.width / kIconNominalWidth;
    const int h = icon->Height() * c.width / kIconNominalWidth;
    if (icon->hasAlpha) {
        // The zoom factor counts 1024 as the icon's own size, which is what this gives when the
        // width equals kIconNominalWidth.
        picture.ZoomAlphaBlt(c.x, c.y, *icon, c.width * 1024 / kIconNominalWidth);
    } else {
        picture.StretchBlt(c.x, c.y, w, h, *icon, 0, 0, icon->Width(), icon->Height());
    }
    ShowIconArea(picture, *icon, c.x, c.y, w, h);
}

bool Inside(const CDirectDrawSurface& picture, int x, int y, int w, int h) {
    // Characters partly outside the picture are skipped rather than clipped. kUnplaced fails the x
    // >= 0 test.
    return x >= 0 && y >= 0 && x + w <= picture.Width() && y + h <= picture.Height();
}

void DrawRuby(CDirectDrawSurface& picture, const Page& page, CTextRenderer& renderer,
              const TextOptions& options) {
    // Glyphs were laid out entry by entry, character by character; each takes the colour of its
    // first base character.
    int glyph = 0;
    const int glyphs = std::clamp(page.rubyGlyphCount, 0, kRubyGlyphs);
    for (int e = 0; e < std::clamp(page.rubyCount, 0, kRubyEntries) && glyph < glyphs; ++e) {
        const RubyEntry& entry = page.ruby[static_cast<std::size_t>(e)];
        // An entry whose start is past the count, as with an empty base, has no glyphs.
        if (entry.start < 0 || entry.start >= std::clamp(page.count, 0, kPageChars)) continue;
        const PageChar& base = page.chars[static_cast<std::size_t>(entry.start)];
        // Entries are appended in page order, so once a base is unplaced the later entries were
        // never laid out either.
        if (base.x == kUnplaced) break;
        const std::string_view text = entry.Text();
        for (std::size_t i = 0; i < text.size() && glyph < glyphs; ++glyph) {
            const RubyGlyph& g = page.rubyGlyphs[static_cast<std::size_t>(glyph)];
            // Advancing by each glyph's byte length keeps the glyph index in step with the entry
            // that made it. An empty glyph advances 1 so the loop still ends.
            i += g.Text().size() ? g.Text().size() : 1;
            // A glyph outside the picture is still consumed, so the entries after it stay aligned.
            if (!Inside(picture, g.x, g.y, g.width, g.height)) continue;
            const auto [r, gr, b] = InkOf(options, base);
            DrawGlyph(picture, renderer, options, g.Text(), g.x, g.y, g.width, g.height, r, gr, b);
        }
    }
}

}  // namespace

void CIconPictures::SetTable(const IconTable* table, const CArchive* pictures) {
    table_ = table;
    pictures_ = pictures;
    // Cached pictures belong to the old table's indices, so they are dropped.
    loaded_.clear();
}

// Returns the first entry with this name, or -1 when there is no table.
int CIconPictures::Find(std::string_view name) const {
    if (!table_) return -1;
    for (std::size_t i = 0; i < table_->size(); ++i)
        if ((*table_)[i].name == name) return static_cast<int>(i);
    return -1;
}

CDirectDrawSurface* CIconPictures::Picture(int index) {
    if (!table_ || index < 0 || static_cast<std::size_t>(index) >= table_->size()) return nullptr;
    if (loaded_.size() < table_->size()) loaded_.resize(table_->size());
    auto& slot = loaded_[static_cast<std::size_t>(index)];
    // Loading is tried once per slot. A failed load leaves an empty surface, so later calls return
    // nullptr until SetTable.
    if (!slot) {
        slot = std::make_unique<CDirectDrawSurface>();
        slot->CreateFromFile((*table_)[static_cast<std::size_t>(index)].picture, pictures_);
    }
    return slot->HasPixels() ? slot.get() : nullptr;
}

void ResetWindowObjects(scene::ImagePool& pool, scene::ObjectLayers& objects,
                        const WindowLook& look) {
    for (scene::SceneLayer& object : objects.layers) {
        // The layer's pool reference is released before the layer is wiped.
        if (object.image != scene::kNoImage) pool.ReleaseReference(object.image);
        object = scene::SceneLayer{};
    }
    // These give frames priorities 1, 11 and 21, and text objects 0, 10 and 20.
    const int priorities[kWindows] = {0, 1, 2};
    for (int w = 0; w < kWindows; ++w) {
        scene::SetLayerColour(pool, Object(objects, FrameObject(w)), kFrameWidth, kFrameHeight,
                              look.red, look.green, look.blue, look.opacity);
        // The text picture is frame-sized, black and fully transparent.
        scene::SetLayerColour(pool, Object(objects, TextObject(w)), kFrameWidth, kFrameHeight, 0, 0,
                              0, 0);
        PlaceWindow(objects, w, kDefaultFrameX, kDefaultFrameY);
    }
    SetWindowPriorities(objects, priorities);
    // The drawer only draws kind 1 objects.
    Object(objects, TextObject(0)).kind = 1;
    // The draw order is re-sorted because priorities have changed.
    scene::SortLayers(objects.layers, objects.drawOrder);
}

void RestoreWindowPictures(scene::ImagePool& pool, const scene::ObjectLayers& objects,
                           const WindowLook& look) {
    for (int w = 0; w < kWindows; ++w) {
        const scene::SceneLayer& frame = objects.layers[static_cast<std::size_t>(FrameObject(w))];
        const scene::ImagePoolEntry* entry = pool.Entry(frame.image);
        CDirectDrawSurface* picture = pool.Surface(frame.image);
        // Only frames showing the solid-colour picture get the opacity again; loaded frame
        // pictures keep their own alpha.
        if (picture && entry && entry->name.View() == scene::SolidColourName())
            picture->alpha.Fill(static_cast<std::uint8_t>(look.opacity));
        const scene::SceneLayer& text = objects.layers[static_cast<std::size_t>(TextObject(w))];
        if (CDirectDrawSurface* t = pool.Surface(text.image)) {
            // Text pictures are cleared to transparent black, ready to be drawn again.
            t->FillRect(0, 0, t->Width(), t->Height(), 0, 0, 0);
            t->alpha.Fill(0);
        }
    }
}

void PlaceWindow(scene::ObjectLayers& objects, int window, int x, int y) {
    if (!ValidWindow(window)) return;
    Object(objects, FrameObject(window)).x = x;
    Object(objects, FrameObject(window)).y = y;
    Object(objects, TextObject(window)).x = x + kTextOffsetX;
    Object(objects, TextObject(window)).y = y + kTextOffsetY;
}

void SetWindowFrame(scene::ObjectLayers& objects, int window, bool on) {
    if (!ValidWindow(window)) return;
    // Turning the frame off leaves the text object's kind as it was; turning it on also enables
    // the text.
    Object(objects, FrameObject(window)).kind = on ? 1 : 0;
    if (on) Object(objects, TextObject(window)).kind = 1;
}

void SetWindowPriorities(scene::ObjectLayers& objects, const int priorities[kWindows]) {
    for (int w = 0; w < kWindows; ++w) {
        // Each window gets its own band of ten, with the text one below its frame.
        Object(objects, FrameObject(w)).priority = 10 * priorities[w] + 1;
        Object(objects, TextObject(w)).priority = 10 * priorities[w];
    }
}

void SetWindowImage(scene::ImagePool& pool, scene::ObjectLayers& objects, int window,
                    std::string_view picture, const CArchive* archive) {
    if (!ValidWindow(window)) return;
    scene::SceneLayer& frame = Object(objects, FrameObject(window));
    scene::SceneLayer& text = Object(objects, TextObject(window));
    // Kind and priority are saved and restored around the two setters so a new picture keeps the
    // window's visibility and stacking.
    const std::int32_t frameKind = frame.kind, textKind = text.kind;
    const std::int32_t framePriority = frame.priority, textPriority = text.priority;
    scene::SetLayerPicture(pool, frame, picture, archive);
    const scene::ImagePoolEntry* entry = pool.Entry(frame.image);
    // The text picture takes the frame picture's size, or the default frame size when the entry
    // has none.
    const int w = entry && entry->width > 0 ? entry->width : kFrameWidth;
    const int h = entry && entry->height > 0 ? entry->height : kFrameHeight;
    scene::SetLayerColour(pool, text, w, h, 128, 128, 128, 128);
    if (CDirectDrawSurface* surface = pool.Surface(text.image)) {
        // Whatever colour was given above, the text picture ends up transparent black.
        surface->FillRect(0, 0, w, h, 0, 0, 0);
        surface->alpha.Fill(0);
    }
    frame.kind = frameKind;
    text.kind = textKind;
    frame.priority = framePriority;
    text.priority = textPriority;
}

void DrawPageRange(CDirectDrawSurface& picture, const Page& page, CTextRenderer& renderer,
                   const TextOptions& options, CIconPictures& icons, int first, int last) {
    renderer.SetFaceName(options.faceName);
    renderer.SetWeight(options.bold ? 10 : 0);
    // Draws the range [first, last), clamped to 0 and the character count.
    const int end = std::min(last, std::clamp(page.count, 0, kPageChars));
    for (int i = std::max(first, 0); i < end; ++i) {
        const PageChar& c = page.chars[static_cast<std::size_t>(i)];
        if (c.x == kUnplaced || c.IsLineFeed() || !Inside(picture, c.x, c.y, c.width, c.height))
            continue;
        if (c.iconFlag) {
            DrawIcon(picture, icons, c);
        } else {
            const auto [r, g, b] = InkOf(options, c);
            DrawGlyph(picture, renderer, options, c.Text(), c.x, c.y, c.width, c.height, r, g, b);
        }
    }
}

void DrawPage(CDirectDrawSurface& picture, const Page& page, CTextRenderer& renderer,
              const TextOptions& options, CIconPictures& icons) {
    // Cleared first so characters from an earlier layout do not remain; ruby is drawn after the
    // characters.
    picture.FillRect(0, 0, picture.Width(), picture.Height(), 0, 0, 0);
    picture.alpha.Fill(0);
    DrawPageRange(picture, page, renderer, options, icons, 0, kPageChars);
    DrawRuby(picture, page, renderer, options);
}

PartRect SystemPartRect(SystemPart part, bool pressed) {
    // Pressed scroll buttons read their image 20 pixels to the right on the sheet.
    const int press = pressed ? 20 : 0;
    switch (part) {
        case SystemPart::WaitIcon:
            return {752, 86, 72, 26};
        case SystemPart::ChoiceHighlight:
            return {0, 400, 400, 24};
        case SystemPart::BacklogVoice:
            return {792, 301, 20, 20};
        case SystemPart::BacklogVoiceOn:
            return {792, 281, 20, 20};
        case SystemPart::ScrollUp:
            return {752 + press, 281, 20, 20};
        case SystemPart::ScrollPageUp:
            return {752 + press, 301, 20, 20};
        case SystemPart::ScrollPageDown:
            return {752 + press, 321, 20, 20};
        case SystemPart::ScrollDown:
            return {752 + press, 341, 20, 20};
        case SystemPart::ThumbTop:
            return {752, 361, 20, 2};
        case SystemPart::ThumbBottom:
            return {752, 364, 20, 2};
        case SystemPart::ThumbBody:
            return {752, 363, 20, 1};
        case SystemPart::SaveButton:
            return {752, 120, 63, 29};
        case SystemPart::LoadButton:
            return {752, 150, 63, 29};
        case SystemPart::BacklogButton:
            return {752, 180, 23, 25};
        case SystemPart::AutoButton:
            return {776, 180, 23, 25};
        case SystemPart::SkipButton:
            return {800, 180, 23, 25};
    }
    // Any value not listed gives an empty rectangle.
    return {0, 0, 0, 0};
}

const char* SystemSheetName() {
    return "SYSWIN.BMP";
}

bool SheetHolds(const CDirectDrawSurface* sheet, SystemPart part, bool pressed) {
    if (!sheet || !sheet->HasPixels()) return false;
    const PartRect r = SystemPartRect(part, pressed);
    // A part is usable only if the sheet is big enough to hold its whole rectangle.
    return sheet->Width() >= r.x + r.w && sheet->Height() >= r.y + r.h;
}

void DrawSystemPart(CDirectDrawSurface& target, CDirectDrawSurface& sheet, SystemPart part, int x,
                    int y, bool pressed, int height) {
    const PartRect r = SystemPartRect(part, pressed);
    if (part == SystemPart::ThumbBody) {
        // The one-pixel body row is stretched to the thumb height; a negative height draws
        // nothing.
        target.StretchBlt(x, y, r.w, std::max(height, 0), sheet, r.x, r.y, r.w, r.h);
    } else {
        // Sheets without alpha use colour-key transparency instead.
        target.Blt(x, y, r.w, r.h, sheet, r.x, r.y, sheet.hasAlpha ? BlendAlpha : BlendColorKey);
    }
}

namespace {
// Names compare as their 31-byte record fields do.
bool SameName(std::string_view a, std::string_view b) {
    // Names that agree in their first 31 bytes count as equal.
    return a.substr(0, 31) == b.substr(0, 31);
}
}  // namespace

const NamePlateEntry* FindNamePlate(const NamePlateTable& table, std::string_view name) {
    for (const NamePlateEntry& e : table)
        if (SameName(e.name, name)) return &e;
    return nullptr;
}

const HighlightEntry* FindHighlight(const HighlightTable& table, std::string_view name) {
    for (const HighlightEntry& e : table)
        if (SameName(e.name, name)) return &e;
    return nullptr;
}

void DrawNamePlate(scene::ImagePool& pool, scene::ObjectLayers& objects, int window,
                   std::string_view speaker, const NamePlateTable& plates,
                   const HighlightTable& highlights, const CArchive* archive,
                   CTextRenderer& renderer, const TextOptions& options) {
    scene::SceneLayer& plate = Object(objects, kNamePlateObject);
    // With no speaker, or an invalid window, the plate is hidden.
    if (speaker.empty() || !ValidWindow(window)) {
        plate.visible = 0;
        return;
    }
    const std::int32_t priority = Object(objects, TextObject(window)).priority;
    // The plate gets a fresh transparent black picture on each call.
    scene::SetLayerColour(pool, plate, kNamePlateWidth, kNamePlateHeight, 0, 0, 0, 0);
    plate.kind = 1;
    plate.priority = priority;  // equal priority: drawn after the text object
    CDirectDrawSurface* picture = pool.Surface(plate.image);
    if (!picture) return;
    picture->FillRect(0, 0, kNamePlateWidth, kNamePlateHeight, 0, 0, 0);
    if (const HighlightEntry* h = FindHighlight(highlights, speaker)) {
        CDirectDrawSurface back;
        // Only a highlight picture that loaded and has pixels is laid under the name.
        if (back.CreateFromFile(h->picture, archive) == 0 && back.HasPixels()) {
            picture->Blt(0, 0, back.Width(), back.Height(), back, 0, 0, BlendCopy);
            picture->alpha.CopyRect(0, 0, back.Width(), back.Height(), back.alpha, 0, 0);
            // A highlight picture without alpha makes the whole plate opaque.
            if (!back.hasAlpha) picture->alpha.Fill(255);
        }
    }
    const scene::SceneLayer& frame = Object(objects, FrameObject(window));
    if (const NamePlateEntry* p = FindNamePlate(plates, speaker)) {
        plate.x = p->x;
        plate.y = p->y;
    } else {
        // Without a table entry, the plate sits at the text column on the frame's top edge.
        plate.x = frame.x + kTextOffsetX;
        plate.y = frame.y;
    }
    DrawName(*picture, renderer, options, speaker, 4, 3);
}

void DrawName(CDirectDrawSurface& picture, CTextRenderer& renderer, const TextOptions& options,
              std::string_view name, int x, int y) {
    renderer.SetFaceName(options.faceName);
    renderer.SetWeight(options.bold ? 10 : 0);
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = platform::SjisCharLength(name, i);
        // Cells are fixed at 18 pixels wide for two-byte characters and 9 for one-byte ones, 18
        // high and white, whatever the options' colour.
        const int w = n == 2 ? 18 : 9;
        DrawGlyph(picture, renderer, options, name.substr(i, n), x, y, w, 18, 255, 255, 255);
        x += w;
        i += n;
    }
}

}  // namespace message
