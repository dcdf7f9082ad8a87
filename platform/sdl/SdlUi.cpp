#include "platform/sdl/SdlUi.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>

#include "platform/JapaneseFont.h"
#include "platform/MenuModel.h"
#include "platform/Sjis.h"

namespace platform {
namespace {

constexpr float kFontSize = 14.0f;
constexpr float kBarPaddingY = 3.0f;
// The widest a message box's text runs, as a share of the window's width.
constexpr float kBoxTextWidth = 0.75f;
// An ideographic space (UTF-8): one character cell, the width of the check-mark column.
constexpr const char* kMarkColumn = "\xE3\x80\x80";

// A question box's second button.
const char* CancelLabel() {
    return reinterpret_cast<const char*>(u8"キャンセル");
}

// Every character the font must hold: Latin plus the characters of the texts shown so far. The
// atlas holds only those (a few hundred glyphs rather than the whole common Japanese set, which
// took a good part of start-up to rasterise); a text with a new character rebuilds it.
class Glyphs {
  public:
    void Build(const std::string& extraText) {
        extra_ += extraText;
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesDefault());
        builder.AddText(extra_.c_str());
        ranges_.clear();
        builder.BuildRanges(&ranges_);
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        atlas->Clear();
        // The font is looked up once; the atlas is rebuilt whenever a text brings new characters.
        static const std::string file = JapaneseFontFile();
        ImFontConfig config;
        config.OversampleH = 1;
        config.PixelSnapH = true;
        if (file.empty() ||
            !atlas->AddFontFromFileTTF(file.c_str(), kFontSize, &config, ranges_.Data)) {
            std::fprintf(stderr, "no Japanese font found; menu texts will show as boxes\n");
            atlas->AddFontDefault();
        }
        atlas->Build();
    }
    // True when the font had to be rebuilt for characters of `text` it did not hold.
    bool Ensure(const std::string& text) {
        ImFont* font =
            ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
        if (!font) {
            Build(text);
            return true;
        }
        const char* p = text.c_str();
        const char* end = p + text.size();
        while (p < end) {
            unsigned int c = 0;
            const int length = ImTextCharFromUtf8(&c, p, end);
            if (length <= 0) break;
            p += length;
            if (c >= 0x20 && !font->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
                Build(text);
                return true;
            }
        }
        return false;
    }

  private:
    std::string extra_;
    ImVector<ImWchar> ranges_;
};

Glyphs& FontGlyphs() {
    static Glyphs glyphs;
    return glyphs;
}

}  // namespace

const std::string& SdlUi::Label(const MenuItem& item) {
    auto [entry, added] = labels_.try_emplace(item.textSjis);
    if (added) entry->second = SjisToUtf8(WithoutAccessMarks(item.textSjis));
    return entry->second;
}

void SdlUi::CollectLabels(const std::vector<MenuItem>& items, std::string* out) {
    for (const MenuItem& item : items) {
        *out += Label(item);
        CollectLabels(item.items, out);
    }
}

SdlUi::SdlUi(SDL_Window* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FramePadding.y = kBarPaddingY;
    style.WindowRounding = 0;
    style.PopupRounding = 0;
    ImGui_ImplSDL2_InitForSDLRenderer(window);
}

SdlUi::~SdlUi() {
    if (iconTexture_) SDL_DestroyTexture(iconTexture_);
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void SdlUi::ProcessEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_MOUSEMOTION) {
        pointer_ = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
        pointer_ = ImVec2(-FLT_MAX, -FLT_MAX);
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE && popupOpen_) {
        closeMenus_ = true;
    }
}

bool SdlUi::WantsMouse() const {
    return overUi_;
}

int SdlUi::BarHeight() const {
    return static_cast<int>(kFontSize + 2 * kBarPaddingY);
}

void SdlUi::SetRenderer(SDL_Renderer* renderer, int generation) {
    if (renderer == renderer_ && generation == generation_) return;
    // A texture of a renderer that still exists is freed; one of a destroyed renderer went with it.
    if (iconTexture_ && generation == generation_) SDL_DestroyTexture(iconTexture_);
    iconTexture_ = nullptr;
    renderer_ = renderer;
    generation_ = generation;
}

void SdlUi::SetIcon(const std::uint32_t* argb, int width, int height) {
    if (width != height) return;
    icon_.assign(argb, argb + static_cast<size_t>(width) * height);
    iconSize_ = width;
    if (iconTexture_) SDL_DestroyTexture(iconTexture_);
    iconTexture_ = nullptr;
}

ImDrawData* SdlUi::BuildFrame(const Menu* menu, const std::function<void(std::uint32_t)>& choose,
                              const BoxContent* box, int* answer) {
    // The mark column's spacer is drawn too, in every drop-down item.
    std::string texts = kMarkColumn;
    if (menu) CollectLabels(*menu, &texts);
    texts += notice_;
    if (box) {
        texts += CancelLabel();
        texts += box->captionUtf8;
        for (const std::string& line : box->linesUtf8) texts += line;
    }
    // The texts rarely change from frame to frame; the font is checked only when they do.
    if (texts != checkedTexts_ && FontGlyphs().Ensure(texts)) {
        ImGui_ImplSDLRenderer_DestroyFontsTexture();
    }
    checkedTexts_ = std::move(texts);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The pointer as the window's own events place it (the backend's global query can lag).
    ImGui::GetIO().MousePos = pointer_;
    ImGui::NewFrame();
    // Escape closes the open menus (a box answers it itself).
    if (closeMenus_) ImGui::ClosePopupsExceptModals();
    closeMenus_ = false;
    if (menu && ImGui::BeginMainMenuBar()) {
        ImGui::BeginDisabled(!choose);
        DrawMenuItems(*menu, choose, false);
        ImGui::EndDisabled();
        ImGui::EndMainMenuBar();
    }
    if (box) DrawBox(*box, answer);
    DrawNotice();
    popupOpen_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    overUi_ = box || ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) || popupOpen_;
    ImGui::Render();
    return ImGui::GetDrawData();
}

void SdlUi::SetNotice(std::string textUtf8, std::uint32_t untilMs) {
    notice_ = std::move(textUtf8);
    noticeUntil_ = untilMs;
}

void SdlUi::DrawNotice() {
    if (notice_.empty()) return;
    if (static_cast<std::int32_t>(SDL_GetTicks() - noticeUntil_) >= 0) {
        notice_.clear();
        return;
    }
    constexpr float kMargin = 8.0f;
    ImGui::SetNextWindowPos(ImVec2(kMargin, ImGui::GetIO().DisplaySize.y - kMargin),
                            ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowBgAlpha(0.75f);
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("###notice", nullptr, kFlags)) ImGui::TextUnformatted(notice_.c_str());
    ImGui::End();
}

void SdlUi::DrawMenuItems(const std::vector<MenuItem>& items,
                          const std::function<void(std::uint32_t)>& choose, bool dropDown) {
    // The items of a drop-down menu keep a column at their left for the check marks.
    const char* markColumn = dropDown ? kMarkColumn : nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        ImGui::PushID(static_cast<int>(i));
        if (item.textSjis.empty() && item.items.empty()) {
            ImGui::Separator();
        } else if (!item.items.empty()) {
            if (ImGui::BeginMenuEx(Label(item).c_str(), markColumn, !item.grayed)) {
                DrawMenuItems(item.items, choose, true);
                ImGui::EndMenu();
            }
        } else {
            const ImVec2 corner = ImGui::GetCursorScreenPos();
            if (ImGui::MenuItemEx(Label(item).c_str(), markColumn, nullptr, false, !item.grayed) &&
                choose) {
                choose(item.id);
            }
            if (item.checked && dropDown) DrawCheckMark(corner, item.grayed);
        }
        ImGui::PopID();
    }
}

void SdlUi::DrawCheckMark(ImVec2 corner, bool grayed) {
    const float size = ImGui::GetFontSize();
    const ImVec2 at(corner.x + size * 0.067f, corner.y + size * 0.067f);
    ImGui::RenderCheckMark(ImGui::GetWindowDrawList(), at,
                           ImGui::GetColorU32(grayed ? ImGuiCol_TextDisabled : ImGuiCol_Text),
                           size * 0.866f);
}

void SdlUi::DrawBox(const BoxContent& box, int* answer) {
    const char* id = "###box";
    const std::string title = box.captionUtf8 + id;
    if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    const ImVec2 centre(ImGui::GetIO().DisplaySize.x * 0.5f, ImGui::GetIO().DisplaySize.y * 0.5f);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::BeginPopupModal(title.c_str(), nullptr, kFlags)) return;
    if (box.withIcon && renderer_ && !icon_.empty()) {
        if (!iconTexture_) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                icon_.data(), iconSize_, iconSize_, 32, iconSize_ * 4, SDL_PIXELFORMAT_ARGB8888);
            if (surface) {
                iconTexture_ = SDL_CreateTextureFromSurface(renderer_, surface);
                SDL_FreeSurface(surface);
            }
        }
        if (iconTexture_) {
            ImGui::Image(iconTexture_,
                         ImVec2(static_cast<float>(iconSize_), static_cast<float>(iconSize_)));
            ImGui::SameLine();
        }
    }
    ImGui::BeginGroup();
    // A long line wraps within most of the window's width rather than running off its edge.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ImGui::GetIO().DisplaySize.x * kBoxTextWidth);
    for (const std::string& line : box.linesUtf8) ImGui::TextUnformatted(line.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::Spacing();
    const float buttonWidth = 96.0f;
    const int buttons = box.okCancel ? 2 : 1;
    const float width = buttons * buttonWidth + (buttons - 1) * ImGui::GetStyle().ItemSpacing.x;
    ImGui::SetCursorPosX(
        std::max(ImGui::GetCursorPosX(), (ImGui::GetWindowWidth() - width) * 0.5f));
    if (ImGui::Button("OK", ImVec2(buttonWidth, 0))) *answer = IDOK;
    if (box.okCancel) {
        ImGui::SameLine();
        if (ImGui::Button(CancelLabel(), ImVec2(buttonWidth, 0))) *answer = IDCANCEL;
    }
    ImGui::EndPopup();
}

}  // namespace platform
