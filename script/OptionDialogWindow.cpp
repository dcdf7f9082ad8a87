/*
 * Shows the option dialog over a still copy of the story's screen. Open converts the back buffer
 * once into an XRGB base, opens the dialog model on a page and joins the task list, making the
 * waiter wait for it. Each frame, EventProc builds the view from the dialog's work settings, draws
 * the UI over a fresh copy of the base, presents it, then applies the action the UI returned.
 * Mouse messages go to the UI and key releases to the dialog's keys. Close puts the base back,
 * leaves the list, and only on an update writes the settings and calls onUpdate.
 */
#include "script/OptionDialogWindow.h"

#include "base/FrameTimer.h"
#include "graphics/Draw.h"
#include "platform/PixelRows.h"
#include "platform/Sjis.h"
#include "platform/WinDefs.h"
#include "res/Menu.h"
#include "res/Text.h"
#include "task/TaskHost.h"

namespace {

// Open refuses a back buffer of any other size, because the base and frame are fixed at this one.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPreviewWidth = 220;
constexpr int kPreviewHeight = 100;
// The sample text: 24 x 24 cells, from x 20 at y 60; the shadow 2 pixels right and down.
constexpr int kSampleCell = 24;
constexpr int kSampleX = 20;
constexpr int kSampleY = 60;
constexpr int kShadowOffset = 2;
// Over everything the story draws, before the frame is presented.
constexpr std::uint32_t kPriority = PriorityMessageWindow + 0x1002;
constexpr std::uint32_t kListenerGroup = 0xA0000000;

// Packs the bytes low to high as red, green, blue. For example, {255, 128, 0} gives 0x000080FF.
std::uint32_t ColourRef(const std::array<std::uint8_t, 3>& rgb) {
    return rgb[0] | static_cast<std::uint32_t>(rgb[1]) << 8 |
           static_cast<std::uint32_t>(rgb[2]) << 16;
}

}  // namespace

COptionDialogWindow::COptionDialogWindow(CDraw* draw, persist::SystemData& settings)
    : draw_(draw), settings_(settings) {
    name = "COptionDialog::EventProc";
    listenerName = "COptionDialog";
    group = kListenerGroup;
    SetProc(0, &COptionDialogWindow::EventProc);
}

bool COptionDialogWindow::Open(int page, CAppTask* waiter) {
    // Opening twice is refused while the task is still in the list.
    if (!TaskHost() || InTaskList(*this) || !draw_) return false;
    CDirectDrawSurface& back = draw_->backBuffer;
    const platform::Picture picture{back.Lock(), back.Width(), back.Height(), back.Pitch(),
                                    back.pixelFormat};
    if (!picture.bits || picture.width != kWidth || picture.height != kHeight) return false;
    // The base is taken once per opening, so every frame draws over the screen as it was when the
    // dialog opened.
    base_.assign(std::size_t{kWidth} * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        platform::ConvertToXrgb(picture, 0, y, kWidth,
                                &base_[static_cast<std::size_t>(y) * kWidth]);
    // The frame and preview surfaces are created once and reused by later openings.
    if (!frame_.IsCreated()) frame_.CreateBlank(kWidth, kHeight);
    if (!preview_.HasPixels()) preview_.Create(kPreviewWidth, kPreviewHeight);
    // The font list is built on the first opening only.
    if (dialog.Fonts().empty())
        dialog.SetFonts(
            persist::FontChoices(platform::WindowsFaceNames(), platform::InstalledJapaneseFaces()));
    dialog.Open(settings_, page);
    // A Shift held when the dialog last closed must not count in this opening.
    shift_ = false;
    StartTask(kPriority);
    // The waiting task pauses until this task ends.
    if (waiter) waiter->WaitFor(*this);
    return true;
}

// The view of the page shown, from the dialog's `work`.
void COptionDialogWindow::ShowView() {
    using platform::OptionControl;
    const persist::SystemData& w = dialog.work;
    view_.page = dialog.page;
    view_.focus = dialog.focus;
    view_.fontsUtf8.clear();
    for (const std::string& font : dialog.Fonts())
        view_.fontsUtf8.push_back(platform::SjisToUtf8(font));
    view_.font = dialog.font;
    view_.antialias = w.antialias != 0;
    view_.shadow = w.shadow != 0;
    view_.bold = w.bold != 0;
    view_.outline = w.outline != 0;
    view_.previewWidth = kPreviewWidth;
    view_.previewHeight = kPreviewHeight;
    // Cleared each frame. Present draws the preview only if the dialog build gave it a place.
    view_.previewX = view_.previewY = -1;
    view_.speakerColours = w.speakerColours != 0;
    view_.speakers.clear();
    // One row per speaker the dialog has, each with its name converted for display and its colour.
    for (int i = 0; i < dialog.SpeakerRows(); ++i) {
        const auto row = static_cast<std::size_t>(i);
        view_.speakers.push_back(
            {platform::SjisToUtf8(persist::FieldText(w.speakerName[row])), w.speakerColour[row]});
    }
    view_.speaker = dialog.speaker;
    view_.textSpeed = w.textSpeed;
    view_.autoSpeedSilent = w.autoSpeedSilent;
    view_.autoSpeedVoiced = w.autoSpeedVoiced;
    view_.autoPage = w.autoPage != 0;
    view_.readColourOn = w.readColourOn != 0;
    view_.readColour = ColourRef(w.readColour);
    view_.bgmVolume = w.bgmVolume;
    view_.seVolume = w.seVolume;
    view_.voiceVolume = w.voiceVolume;
    view_.bgmMute = w.bgmMute != 0;
    view_.seMute = w.seMute != 0;
    view_.voiceMute = w.voiceMute != 0;
    view_.allMute = w.allMute != 0;
    view_.lowerMusicDuringVoice = w.lowerMusicDuringVoice != 0;
}

void COptionDialogWindow::EventProc() {
    // Nothing is drawn while the token still waits, or with no drawer.
    if (token.StillWaiting() || !draw_) return;
    ShowView();
    // Each frame starts again from the captured screen, so nothing drawn in the last frame stays.
    work_ = base_;
    platform::OptionDialogAction action;
    // The build's action is kept and applied only after the frame has been presented. A failed
    // draw closes the dialog without keeping any changes.
    if (!ui_.Draw([&] { action = platform::BuildOptionDialog(view_); }, work_, kWidth, kHeight,
                  Now())) {
        return Close(false);
    }
    Present();
    Act(action);
}

// The drawn frame into the back buffer, and the font preview where the dialog left room for it.
void COptionDialogWindow::Present() {
    // The XRGB frame goes into the frame picture, then the back buffer.
    frame_.CopyFromXrgb(work_);
    CDirectDrawSurface& back = draw_->backBuffer;
    back.CopyFromDib(frame_);
    if (view_.previewX < 0) return;
    DrawPreview();
    back.Blt(view_.previewX, view_.previewY, kPreviewWidth, kPreviewHeight, preview_, 0, 0,
             BlendCopy);
}

// "文字のサンプル" as the story's text would show it: the window colour behind, the renderer's
// style from the two switches, the weight from bold, and the shadow drawn first.
void COptionDialogWindow::DrawPreview() {
    const persist::SystemData& w = dialog.work;
    preview_.FillRect(0, 0, kPreviewWidth, kPreviewHeight, w.windowColour[0], w.windowColour[1],
                      w.windowColour[2]);
    text_.SetStyle(CTextRenderer::StyleFor(w.antialias != 0, w.outline != 0));
    // The bold switch gives a weight of 0 or 10.
    text_.SetWeight(w.bold * 10);
    text_.SetSize(kSampleCell, kSampleCell);
    text_.SetFaceName(persist::FieldText(w.fontName));
    const std::string sample = res::Sjis(u8"文字のサンプル");
    // The black shadow goes first, so the white text lies over it.
    if (w.shadow == 1) {
        text_.SetColor(0, 0, 0);
        text_.SetPosition(kSampleX + kShadowOffset, kSampleY + kShadowOffset);
        text_.DrawString(preview_, sample);
    }
    text_.SetColor(255, 255, 255);
    text_.SetPosition(kSampleX, kSampleY);
    text_.DrawString(preview_, sample);
}

void COptionDialogWindow::Act(const platform::OptionDialogAction& action) {
    using platform::OptionDialogRequest;
    // Each request changes the dialog model and its focus; the next frame's view shows the change.
    switch (action.request) {
        case OptionDialogRequest::Page:
            return dialog.ShowPage(action.value);
        case OptionDialogRequest::Font:
            dialog.focus = platform::OptionControl::FontList;
            return dialog.SelectFont(action.value);
        case OptionDialogRequest::Speaker:
            dialog.focus = platform::OptionControl::SpeakerList;
            dialog.speaker = action.value;
            return;
        case OptionDialogRequest::Set:
            dialog.focus = action.control;
            return dialog.Set(action.control, action.value);
        case OptionDialogRequest::SpeakerColour:
            return dialog.SetSpeakerColour(action.value, action.colour);
        case OptionDialogRequest::ReadColour:
            return dialog.SetReadColour(action.colour);
        case OptionDialogRequest::ChooseColour:
            // A colour chooser is only requested here; the view opens it on the next build.
            view_.openChooser = action;
            return;
        case OptionDialogRequest::Defaults:
            return dialog.Defaults();
        case OptionDialogRequest::Update:
            return Close(true);
        case OptionDialogRequest::Cancel:
            return Close(false);
        case OptionDialogRequest::None:
            return;
    }
}

void COptionDialogWindow::Close(bool update) {
    // Presenting the bare base without a preview leaves the story's own screen in the back buffer.
    if (draw_ && !base_.empty()) {
        work_ = base_;
        view_.previewX = -1;
        Present();
    }
    EndTask();
    if (!update) return;
    // Only an update writes the dialog's values into the settings. onUpdate learns whether the
    // voice switch changed.
    const bool voiceSwitchChanged = dialog.Update(settings_);
    if (onUpdate) onUpdate(voiceSwitchChanged);
}

void COptionDialogWindow::MenuCommand(std::uint32_t id) {
    // Returning to the title closes an open dialog without keeping its changes.
    if (id == kCommandReturnToTitle && InTaskList(*this)) Close(false);
}

std::int32_t COptionDialogWindow::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                          std::int32_t lParam) {
    // While the token waits, no message is taken.
    if (token.IsWaiting()) return 0;
    switch (message) {
        case platform::WM_MOUSEMOVE:
        case platform::WM_LBUTTONDOWN:
        case platform::WM_LBUTTONUP:
        case platform::WM_MOUSEWHEEL:
            ui_.Input(message, wParam, lParam);
            return 1;
        case platform::WM_KEYDOWN:
            if (wParam == platform::VK_SHIFT) shift_ = true;
            return 1;
        case platform::WM_KEYUP:
            if (wParam == platform::VK_SHIFT) shift_ = false;
            // While a colour chooser is open, Return gives it 1 and Escape gives it -1; other key
            // releases are dropped.
            if (!view_.chooserOpen) {
                Act(dialog.Key(wParam, shift_));
            } else if (wParam == platform::VK_RETURN || wParam == platform::VK_ESCAPE) {
                view_.chooserKey = wParam == platform::VK_RETURN ? 1 : -1;
            }
            return 1;
        case platform::WM_CHAR:
        // These return 1 like the handled messages, though nothing is done with them.
        case platform::WM_RBUTTONDOWN:
        case platform::WM_RBUTTONUP:
            return 1;
        default:
            return 0;
    }
}
