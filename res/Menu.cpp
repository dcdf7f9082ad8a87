/*
 * Builds the main window's menu tree from UTF-8 labels, each turned into Shift-JIS through Sjis,
 * and hands it out for one resource id only. Command, Submenu and Separator fill the three fields
 * of platform::MenuItem in order: the text, the command id and the child items.
 */
#include "res/Menu.h"

#include "res/Text.h"

namespace res {
namespace {

// A leaf: choosing it posts `id`, and it has no children.
platform::MenuItem Command(std::u8string_view text, std::uint32_t id) {
    return {Sjis(text), id, {}};
}
// Id 0 marks an entry that opens its children rather than posting a command.
platform::MenuItem Submenu(std::u8string_view text, std::vector<platform::MenuItem> items) {
    return {Sjis(text), 0, std::move(items)};
}
// A value-initialised item: no text, id 0 and no children.
platform::MenuItem Separator() {
    return {};
}

platform::Menu MainMenu() {
    return {
        Submenu(u8"ﾌｧｲﾙ(&F)",
                {Command(u8"タイトル画面に戻る(&T)", kCommandReturnToTitle),
                 Command(u8"セーブ(&S)", kCommandSave), Command(u8"ロード(&L)", kCommandLoad),
                 Separator(), Command(u8"終了(&X)", kCommandExit)}),
        Submenu(u8"ｵﾌﾟｼｮﾝ(&O)",
                {Submenu(u8"ｽｸﾘｰﾝ", {Command(u8"ｳｲﾝﾄﾞｳ", kCommandWindow),
                                     Command(u8"ﾌﾙｽｸﾘｰﾝ", kCommandFullScreen)}),
                 Separator(), Command(u8"ｴﾌｪｸﾄｽｷｯﾌﾟ(&V)", kCommandSkipEffects),
                 Command(u8"未読文章もｽｷｯﾌﾟ(&N)", kCommandSkipUnread),
                 Command(u8"選択肢ﾏｳｽ自動追尾(&R)", kCommandChoiceMouseFollow),
                 Command(u8"音声再生中はBGMの音量を下げる(&D)", kCommandLowerMusicDuringVoice),
                 Command(u8"ウィンドウを表示する(&M)", kCommandShowMessageWindow),
                 Command(u8"その他の設定(&C)", kCommandOtherSettings)}),
        Command(u8"ﾒｯｾｰｼﾞｽｷｯﾌﾟ", kCommandMessageSkip),
        Command(u8"オートモード", kCommandAutoMode),
        Submenu(u8"ﾍﾙﾌﾟ(&H)", {Command(u8"ﾊﾞｰｼﾞｮﾝ情報(&V)", kCommandAbout)}),
    };
}

}  // namespace

// Any id but kMainMenuResource gets an empty menu, not an error.
platform::Menu MenuResource(int id) {
    return id == kMainMenuResource ? MainMenu() : platform::Menu{};
}

}  // namespace res
