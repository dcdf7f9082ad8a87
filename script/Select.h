#pragma once
// The choice task's screen state: where the text choices stand on the screen and which can be
// taken, the key colours of the picture choices and their mask picture, and the hit tests.
#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/DIB.h"
#include "script/PlayState.h"

class CArchive;

namespace script {

struct ChoiceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CSelect {
  public:
    enum State : std::int8_t { kHidden = 0, kShown = 1, kChoosable = 2 };

    // Places the text choices with text: entries 0 to 4 in order, shifted down by 37 pixels for
    // every missing one; a choice with a label can be taken. Returns how many are shown.
    int PlaceTextChoices(const std::array<TextChoice, kTextChoiceCount>& choices);
    // Registers the key colour of every picture-choice entry; returns how many.
    int RegisterKeys(const std::array<MaskChoice, kMaskChoiceCount>& choices);
    // "SltMaskSet": the mask picture; a picture that cannot be read leaves no mask.
    void LoadMask(std::string_view name, const CArchive* archive);

    // The choosable choice containing the point (bounds inclusive), or -1.
    int HitTestText(int x, int y) const;
    // The rectangle of a choosable choice; null for any other number.
    const ChoiceRect* GetChoiceRect(int number) const;
    // The rectangle of a shown choice, choosable or not; null for any other number.
    const ChoiceRect* ShownRect(int number) const;
    // The picture choice whose key colour is the mask's pixel at the point, or -1.
    int HitTestMask(int x, int y) const;
    // The next choosable choice from `from` in direction `step` (+1 or -1), wrapping; -1 when
    // none can be taken.
    int NextChoosable(int from, int step) const;

    State StateOf(int number) const;

    std::int32_t highlighted = -1;

  private:
    struct Key {
        std::uint8_t red = 0, green = 0, blue = 0;
        std::int32_t number = -1;
    };
    std::array<ChoiceRect, kTextChoiceCount> rects_{};
    std::array<State, kTextChoiceCount> states_{};
    std::array<Key, kMaskChoiceCount> keys_{};
    CDIB mask_;  // the file's own colours, so keys match exactly in every display format
};

}  // namespace script
