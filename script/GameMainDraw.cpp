// The in-game main task's screen: the frame rebuilt from the scene and the window objects, the
// page's text drawn as it is revealed, the wait icon, the hovered window button, and the short
// fades when the window is hidden or shown and when the story closes.
#include <algorithm>

#include "base/FrameTimer.h"
#include "graphics/SceneRenderer.h"
#include "message/MessageWindow.h"
#include "persist/SystemDataRecord.h"
#include "script/GameMain.h"
#include "script/ScriptEngine.h"
#include "script/WeatherCommands.h"
#include "task/TaskList.h"

namespace {

constexpr int kWaitIconX = 714;
constexpr int kWaitIconY = 540;
constexpr int kWaitIconPeriod = 20;  // frames shown, then frames hidden
constexpr int kHoverOpacity = 72;

}  // namespace

bool CGameMain::WindowShown() const {
    return !windowHidden && settings_.messageWindowVisible != 0;
}

bool CGameMain::ButtonsActive() const {
    const script::PlayState& s = engine_.State();
    const scene::SceneLayer& frame =
        s.objects.layers[static_cast<std::size_t>(message::FrameObject(0))];
    return s.systemIcon != 0 && WindowShown() && frame.visible == 1 && frame.kind == 1 &&
           frame.x == message::kDefaultFrameX && frame.y == message::kDefaultFrameY;
}

// The drawer and the task list see this story's scene; the system sheet is read again.
void CGameMain::AttachScreen() {
    drawnChars_ = 0;
    fading_ = ending_ = false;
    if (!scene_) return;
    drawer_.Attach(scene_.get(), &engine_.State().objects, BackBuffer());
    drawer_.windowShown = 1;
    if (services_.tasks && !services_.tasks->Contains(&drawer_))
        services_.tasks->Add(&drawer_, PriorityMessageWindow);
    if (!systemSheet_.HasPixels())
        systemSheet_.CreateFromFile(message::SystemSheetName(), pictures_);
    scene_->Compose(scene_->scenePicture, engine_.State().currentScene);
}

void CGameMain::RebuildScreen() {
    if (!scene_) return;
    script::PlayState& s = engine_.State();
    scene_->Create();
    scene_->pool.Rebuild(pictures_);
    message::RestoreWindowPictures(scene_->pool, s.objects, WindowColours());
    if (!systemSheet_.HasPixels())
        systemSheet_.CreateFromFile(message::SystemSheetName(), pictures_);
    // Every page again; the current one as far as it has been revealed.
    for (int w = 0; w < message::kWindows; ++w) {
        const scene::SceneLayer& text =
            s.objects.layers[static_cast<std::size_t>(message::TextObject(w))];
        CDirectDrawSurface* picture = scene_->pool.Surface(text.image);
        if (!picture || w == s.currentWindow) continue;
        message::DrawPage(*picture, s.windows[static_cast<std::size_t>(w)].page, text_,
                          TextOptions(), icons_);
    }
    drawnChars_ = 0;
    if (reveal == RevealState::Shown) {
        DrawWholePage();
    } else {
        DrawRevealedText();
    }
    if (s.objects.layers[message::kNamePlateObject].visible == 1) RedrawNamePlate();
    if (s.choiceMode == 1) LayOutChoiceBoxes();
    if (s.choiceMode == 2) RegisterPictureChoice();
    scene_->Compose(scene_->previousPicture, s.currentScene);
    scene_->Compose(scene_->scenePicture, s.currentScene);
    RestartWeather();
    flags.redrawWindow = true;
}

// The speaker's plate drawn again from the current window's speaker: its picture came back blank.
void CGameMain::RedrawNamePlate() {
    static const NamePlateTable kNoPlates;
    static const HighlightTable kNoHighlights;
    script::PlayState& s = engine_.State();
    message::DrawNamePlate(scene_->pool, s.objects, s.currentWindow,
                           s.CurrentWindow().speakerName.View(),
                           services_.namePlates ? *services_.namePlates : kNoPlates,
                           services_.highlights ? *services_.highlights : kNoHighlights, pictures_,
                           text_, TextOptions());
}

CDirectDrawSurface* CGameMain::TextPicture() {
    if (!scene_) return nullptr;
    const script::PlayState& s = engine_.State();
    const scene::SceneLayer& text =
        s.objects.layers[static_cast<std::size_t>(message::TextObject(s.currentWindow))];
    return scene_->pool.Surface(text.image);
}

// The characters revealed since the last frame are added to the window's text picture.
void CGameMain::DrawRevealedText() {
    CDirectDrawSurface* picture = TextPicture();
    if (!picture || shown_ <= drawnChars_) return;
    message::DrawPageRange(*picture, engine_.State().CurrentWindow().page, text_, TextOptions(),
                           icons_, drawnChars_, shown_);
    drawnChars_ = shown_;
    flags.redrawWindow = true;
}

// The whole page with its ruby, as it stands when the reveal has finished.
void CGameMain::DrawWholePage() {
    CDirectDrawSurface* picture = TextPicture();
    if (!picture) return;
    // A text choice's lines stand in their boxes; the window stays empty meanwhile.
    if (engine_.State().choiceMode == 1) {
        picture->FillRect(0, 0, picture->Width(), picture->Height(), 0, 0, 0);
        picture->alpha.Fill(0);
        flags.redrawWindow = true;
        return;
    }
    message::DrawPage(*picture, engine_.State().CurrentWindow().page, text_, TextOptions(), icons_);
    drawnChars_ = shown_;
    flags.redrawWindow = true;
}

// Phase 1, every frame: nothing while a transition or another screen owns the back buffer.
void CGameMain::Draw() {
    ++frames_;
    CDirectDrawSurface* back = BackBuffer();
    if (!back || !scene_ || token.StillWaiting()) {
        fading_ = false;
        return;
    }
    DrawFrame(*back);
    if (fading_) return DrawScreenFade(*back);
    DrawChoices(*back);
    if (!WindowShown()) return;
    // The name plate is the drawer's; it goes over the frame just copied.
    if (engine_.State().objects.layers[message::kNamePlateObject].visible == 1) drawer_.Redraw();
    DrawWaitIcon(*back);
    DrawButtons(*back);
}

void CGameMain::DrawFrame(CDirectDrawSurface& back) {
    if (weather_.Running()) return DrawWeatherFrame(back);
    const scene::ObjectLayers& objects = engine_.State().objects;
    if (scene_->sceneChanged || flags.redrawWindow) {
        scene_->RebuildFrame(back, objects, WindowShown());
    } else {
        back.Blt(0, 0, scene::kScreenWidth, scene::kScreenHeight, scene_->framePicture, 0, 0,
                 BlendCopy);
    }
    flags.redrawWindow = false;
}

// The weather falls between the scene and the window objects, so the frame is laid anew each
// frame; the frame picture is kept for the transitions and fades that start from it.
void CGameMain::DrawWeatherFrame(CDirectDrawSurface& back) {
    const scene::ObjectLayers& objects = engine_.State().objects;
    if (scene_->sceneChanged || flags.redrawWindow) {
        scene_->BuildFrame(objects, WindowShown());
        scene_->sceneChanged = 0;
    }
    flags.redrawWindow = false;
    back.Blt(0, 0, scene::kScreenWidth, scene::kScreenHeight, scene_->scenePicture, 0, 0,
             BlendCopy);
    weather_.Draw(back);
    scene_->DrawObjects(back, objects, WindowShown());
}

// The weather the play state records, over this story's scene (after a load, and after the
// display made its surfaces again).
void CGameMain::RestartWeather() {
    script::RestartWeather(engine_.State().weather,
                           {weather_, scene_ ? &scene_->scenePicture : nullptr, pictures_});
}

// While the page waits for the player the icon blinks; during a voice replay it stays lit.
void CGameMain::DrawWaitIcon(CDirectDrawSurface& back) {
    if (!systemSheet_.HasPixels()) return;
    const script::PlayState& s = engine_.State();
    const bool pageWaits = waiting && reveal == RevealState::Shown && !nameFollowOn &&
                           !flags.waitTimer.on && s.waitIcon != 0 && s.choiceMode == 0;
    const bool lit = (frames_ / kWaitIconPeriod) % 2 == 0;
    if (voiceReplay || (pageWaits && lit))
        message::DrawSystemPart(back, systemSheet_, message::SystemPart::WaitIcon, kWaitIconX,
                                kWaitIconY);
}

// The window's buttons from the system sheet; the one under the mouse is lightened, so the
// player sees what a click will do.
void CGameMain::DrawButtons(CDirectDrawSurface& back) {
    if (!ButtonsActive()) return;
    for (const WindowButton& b : WindowButtons()) {
        if (systemSheet_.HasPixels())
            message::DrawSystemPart(back, systemSheet_, b.picture, b.x0, b.y0);
        if (b.action == hoveredButton)
            back.TintRect(b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, kHoverOpacity, 255, 255,
                          255);
    }
}

// The fade starts from the frame as it is; the frame is then rebuilt to what it fades to.
void CGameMain::StartScreenFade(std::uint32_t ms) {
    if (!scene_) return;
    if (fadeFrom_.Width() != scene::kScreenWidth)
        fadeFrom_.Create(scene::kScreenWidth, scene::kScreenHeight);
    fadeFrom_.Blt(0, 0, scene::kScreenWidth, scene::kScreenHeight, scene_->framePicture, 0, 0,
                  BlendCopy);
    fadeStart_ = Now();
    fadeLength_ = std::max<std::uint32_t>(ms, 1);
    fading_ = true;
    flags.redrawWindow = true;
}

void CGameMain::DrawScreenFade(CDirectDrawSurface& back) {
    const std::uint32_t elapsed = std::min(Now() - fadeStart_, fadeLength_);
    const int opacity = static_cast<int>(elapsed * 255 / fadeLength_);
    if (ending_) {
        back.Blt(0, 0, scene::kScreenWidth, scene::kScreenHeight, fadeFrom_, 0, 0, BlendCopy);
        back.TintAll(opacity, 0, 0, 0);
    } else {
        back.OpacityBlt(fadeFrom_, 0, 0, scene::kScreenWidth, scene::kScreenHeight,
                        scene_->framePicture, 0, 0, opacity);
    }
    if (elapsed >= fadeLength_) fading_ = false;
}
