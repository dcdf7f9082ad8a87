#include "screens/TitleScreen.h"

#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "effects/Transitions.h"
#include "res/Menu.h"
#include "resource/Archive.h"
#include "script/GameMain.h"
#include "script/SaveLoadScreen.h"
#include "sound/SoundChannels.h"
#include "task/KeyNavigation.h"
#include "task/Mouse.h"
#include "task/TaskList.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kItemLeft = 244;
constexpr int kItemWidth = 312;
constexpr int kItemHeight = 42;
constexpr int kFirstItemTop = 270;
constexpr int kItemPitch = 43;  // one pixel between the click rectangles
constexpr std::uint32_t kFadeMs = 1000;
constexpr std::uint32_t kFadeOutMs = 500;
constexpr const char* kMusic = "BGM23.ogg";

int ItemTop(int item) {
    return kFirstItemTop + item * kItemPitch;
}

// The commands a running story offers and the title does not.
constexpr std::uint32_t kStoryCommands[] = {kCommandReturnToTitle, kCommandSave, kCommandLoad,
                                            kCommandOtherSettings};

}  // namespace

CTitleScreen::CTitleScreen(TitleServices services) : services_(std::move(services)) {
    name = "CTitleScreen::EventProc";
    listenerName = "CTitleScreen";
    SetProc(0, &CTitleScreen::EventProc);
}

void CTitleScreen::EnableStoryCommands(bool on) {
    for (std::uint32_t id : kStoryCommands) services_.enableCommand(id, on);
}

void CTitleScreen::Start() {
    Begin("title_BG.bmp");
}

void CTitleScreen::Restart() {
    Begin("title_bg.bmp");
}

void CTitleScreen::Begin(const char* backgroundName) {
    EnableStoryCommands(false);
    StartTask(PriorityTitle);
    // A picture that cannot be read leaves the surface as it was.
    const CArchive* pictures = &services_.pictures;
    if (!background.HasPixels()) background.CreateFromFile(backgroundName, pictures);
    if (!parts.HasPixels()) parts.CreateFromFile("title_parts.bmp", pictures);
    state = TitleState::Logo;
    hover = -1;
}

void CTitleScreen::RequestLoad() {
    if (!services_.tasks.Contains(this) || token.IsWaiting()) return;
    state = TitleState::Chosen;
    hover = kItemLoad;
}

void CTitleScreen::MenuCommand(std::uint32_t id) {
    if (id == kCommandLoad) RequestLoad();
}

int CTitleScreen::ItemAt(int x, int y) {
    if (x < kItemLeft || x >= kItemLeft + kItemWidth) return -1;
    for (int item = 0; item < kItems; ++item) {
        if (y >= ItemTop(item) && y < ItemTop(item) + kItemHeight) return item;
    }
    return -1;
}

std::int32_t CTitleScreen::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                   std::int32_t lParam) {
    if (token.IsWaiting()) return 0;
    const auto position = static_cast<std::uint32_t>(lParam);
    if (message == platform::WM_MOUSEMOVE) {
        hover = ItemAt(static_cast<int>(platform::LowWord(position)),
                       static_cast<int>(platform::HighWord(position)));
    } else if (message == platform::WM_LBUTTONUP && state == TitleState::Menu) {
        // The click takes the item under it, whatever moves the title saw before.
        hover = ItemAt(static_cast<int>(platform::LowWord(position)),
                       static_cast<int>(platform::HighWord(position)));
        state = TitleState::Chosen;
    } else if (message == platform::WM_KEYUP && state == TitleState::Menu) {
        KeyUp(wParam);
    }
    return 0;
}

// The arrows move the pointer from item to item; Enter takes the item under it.
void CTitleScreen::KeyUp(std::uint32_t key) {
    if (key == platform::VK_RETURN) {
        hover = ItemAt(static_cast<int>(Mouse().x), static_cast<int>(Mouse().y));
        if (hover >= 0) state = TitleState::Chosen;
        return;
    }
    MovePointerByKey(services_.window, &CTitleScreen::ItemAt, kScreenWidth, kScreenHeight, -1, key);
}

void CTitleScreen::Draw(CDirectDrawSurface& target, bool force) {
    static bool toggle = false;
    toggle = !toggle;
    if (!force && !toggle) return;
    target.Blt(0, 0, kScreenWidth, kScreenHeight, background, 0, 0, BlendCopy);
    if (state < TitleState::Logo) return;
    for (int item = 0; item < kItems; ++item) DrawItem(target, item);
}

// The item under the pointer; the highlight starts one pixel inside the click rectangle at the
// left and the top. -1 for none.
int CTitleScreen::LitItem() {
    const int x = static_cast<int>(Mouse().x);
    const int y = static_cast<int>(Mouse().y);
    for (int item = 0; item < kItems; ++item) {
        const int top = ItemTop(item);
        if (x > kItemLeft && x < kItemLeft + kItemWidth && y > top && y < top + kItemHeight)
            return item;
    }
    return -1;
}

void CTitleScreen::DrawItem(CDirectDrawSurface& target, int item) {
    const int top = ItemTop(item);
    if (item == LitItem()) {
        target.Blt(kItemLeft, top, kItemWidth, kItemHeight, parts, 0, item * kItemHeight,
                   BlendCopy);
    } else {
        target.Blt(kItemLeft, top, kItemWidth, kItemHeight, background, kItemLeft, top, BlendCopy);
    }
}

// The menu on the back buffer: the whole picture when the menu comes back, then only the items
// whose highlight changed, so an idle menu draws (and presents) nothing.
void CTitleScreen::DrawMenu() {
    const int lit = LitItem();
    if (menuShown_ && lit == litShown_) return;
    CDirectDrawSurface& target = services_.backBuffer;
    if (!menuShown_) {
        Draw(target, true);
    } else {
        for (int item : {litShown_, lit}) {
            if (item >= 0) DrawItem(target, item);
        }
    }
    menuShown_ = true;
    litShown_ = lit;
}

void CTitleScreen::EventProc() {
    // Anything but the menu itself may have drawn over it.
    if (state != TitleState::Menu || token.StillWaiting()) menuShown_ = false;
    if (token.StillWaiting()) {
        if (state == TitleState::Quit) Draw(WorkSurface(1), false);
        // Time spent in a screen over the menu (the option dialog, the load screen) is not idle.
        idleSince = Now();
        return;
    }
    switch (state) {
        case TitleState::Logo:
            ShowLogo();
            return;
        case TitleState::LogoShown:
            AfterLogo();
            return;
        case TitleState::FadeInTitle:
            Draw(WorkSurface(0), true);
            FadeTo(WorkSurface(0), kFadeMs);
            state = TitleState::MenuReady;
            return;
        case TitleState::MenuReady:
            services_.enableCommand(kCommandLoad, true);
            services_.enableCommand(kCommandOtherSettings, true);
            state = TitleState::StartIdle;
            PlayMusic();
            return;
        case TitleState::StartIdle:
            idleSince = Now();
            // The movie hides the pointer's moves from every listener and the title ignores
            // them while it waits: the menu starts from where the pointer is now.
            CMouse::Refresh(services_.window);
            hover = ItemAt(static_cast<int>(Mouse().x), static_cast<int>(Mouse().y));
            state = TitleState::Menu;
            return;
        case TitleState::Menu:
            if (Now() - idleSince > kIdleMs && StartStory("demo.txt")) {
                services_.enableCommand(kCommandReturnToTitle, true);
                services_.enableCommand(kCommandSave, false);
                services_.enableCommand(kCommandLoad, false);
                services_.enableCommand(kCommandOtherSettings, false);
            }
            DrawMenu();
            return;
        case TitleState::Chosen:
            Choose();
            return;
        case TitleState::Quit:
            services_.requestExit();
            state = TitleState::StartIdle;
            return;
        case TitleState::NewStory:
            if (StartStory("main.txt")) EnableStoryCommands(true);
            return;
        case TitleState::AfterLoadScreen:
            // A loaded game runs already: the title waits for it as for a new story.
            if (services_.saveLoad.loaded) {
                state = TitleState::BackFromStory;
                EnableStoryCommands(true);
                WaitFor(services_.game);
            } else {
                state = TitleState::StartIdle;
            }
            return;
        case TitleState::Gallery:
        case TitleState::SceneReplay:
        case TitleState::MusicRoom:
            OpenExtraMode();
            return;
        case TitleState::BackFromStory:
            Draw(WorkSurface(0), true);
            FadeTo(WorkSurface(0), kFadeMs);
            state = TitleState::Logo;
            return;
        default:
            return;
    }
}

void CTitleScreen::ShowLogo() {
    logoShownAt = Now();
    CDirectDrawSurface& backBuffer = services_.backBuffer;
    backBuffer.FillRect(0, 0, backBuffer.Width(), backBuffer.Height(), 0, 0, 0);
    CDirectDrawSurface& logo = WorkSurface(0);
    LoadPicture(logo, "logo.bmp");
    FadeTo(logo, kFadeMs);
    state = TitleState::LogoShown;
}

void CTitleScreen::AfterLogo() {
    if (Now() - logoShownAt <= kLogoWaitMs) return;
    services_.playOpeningMovie(token);
    state = TitleState::FadeInTitle;
}

void CTitleScreen::PlayMusic() {
    CSoundChannel& music = services_.music;
    if (music.IsPlaying() && LowerAscii(music.fileName) == LowerAscii(kMusic)) return;
    SndPlay(music, kMusic, 1, false, 0);
}

void CTitleScreen::Choose() {
    switch (hover) {
        case kItemStart:
            services_.newStory = 1;
            Draw(WorkSurface(1), true);
            FadeToBlack(kFadeOutMs);
            state = TitleState::NewStory;
            EnableStoryCommands(false);
            return;
        case kItemLoad:
            services_.saveLoad.OpenFromTitle(*this);
            state = TitleState::AfterLoadScreen;
            return;
        case kItemGallery:
            state = TitleState::Gallery;
            return;
        case kItemReplay:
            state = TitleState::SceneReplay;
            return;
        case kItemMusicRoom:
            state = TitleState::MusicRoom;
            return;
        case kItemQuit:
            state = TitleState::Quit;
            hover = -1;
            return;
        default:
            state = TitleState::StartIdle;
            return;
    }
}

// The extra mode starts over the title picture and the title waits for it, without its music.
void CTitleScreen::OpenExtraMode() {
    CDirectDrawSurface& picture = WorkSurface(1);
    Draw(picture, true);
    const int item = state == TitleState::Gallery       ? kItemGallery
                     : state == TitleState::SceneReplay ? kItemReplay
                                                        : kItemMusicRoom;
    WaitFor(services_.startExtraMode(item, picture));
    state = TitleState::StartIdle;
    hover = -1;
}

bool CTitleScreen::StartStory(const char* script) {
    CGameMain& game = services_.game;
    if (!game.StartStory(script)) {
        // The script archive reported the missing script; the menu stays, with its commands.
        state = TitleState::StartIdle;
        services_.enableCommand(kCommandLoad, true);
        services_.enableCommand(kCommandOtherSettings, true);
        return false;
    }
    state = TitleState::BackFromStory;
    WaitFor(game);
    return true;
}

void CTitleScreen::LoadPicture(CDirectDrawSurface& target, const char* name) {
    CDirectDrawSurface picture;
    if (picture.CreateFromFile(name, &services_.pictures) != 0) return;
    target.FillRect(0, 0, target.Width(), target.Height(), 0, 0, 0);
    target.Blt(0, 0, picture.Width(), picture.Height(), picture, 0, 0, BlendCopy);
}

// The title's fades lay the picture over what the screen shows ("Cross2"); the player cannot
// cut them short, so the menu and the logo's wait keep their times.
void CTitleScreen::FadeTo(CDirectDrawSurface& picture, std::uint32_t ms) {
    effects::CCross2& fade = services_.transitions.cross2;
    if (!fade.Start(static_cast<std::int32_t>(ms), &services_.backBuffer, &picture, true)) return;
    fade.SetSkippable(false);
    WaitFor(fade);
}

// From the title in work surface 1 to black ("Cross"), through work surface 0.
void CTitleScreen::FadeToBlack(std::uint32_t ms) {
    CDirectDrawSurface& black = WorkSurface(0);
    black.FillRect(0, 0, black.Width(), black.Height(), 0, 0, 0);
    effects::CCross& fade = services_.transitions.cross;
    if (!fade.Start(static_cast<std::int32_t>(ms), &services_.backBuffer, &WorkSurface(1), &black,
                    true)) {
        return;
    }
    fade.SetSkippable(false);
    WaitFor(fade);
}
