// Where the extra modes' items and buttons take the pointer, and how many pages a table makes.
#include <gtest/gtest.h>

#include "screens/ModeBgm.h"
#include "screens/ModeCg.h"
#include "screens/ModeScene.h"

namespace {

// A pointer position, the page shown and the page count, with the expected code: 0 for nothing, 1
// next page, 2 previous page, 3 return, and 4 + j for item j.
struct Hit {
    int x, y;
    std::int32_t page, pages;
    std::int32_t code;
};

TEST(ExtraLayoutTest, GalleryAndReplayItemsAndThePageButtonsOnlyWhereTheyAreShown) {
    // Gallery item 0 takes x 121 to 239 and y 149 to 237; page buttons answer only where there is
    // a page to go to.
    const Hit gallery[] = {
        {121, 149, 1, 1, 4}, {239, 237, 1, 1, 4},  {120, 149, 1, 1, 0}, {240, 200, 1, 1, 0},
        {400, 200, 1, 1, 5}, {679, 557, 1, 1, 12}, {560, 470, 1, 1, 0}, {400, 300, 1, 1, 0},
        {757, 59, 1, 2, 1},  {757, 59, 2, 2, 0},   {757, 29, 1, 2, 0},  {757, 29, 2, 2, 2},
        {723, 77, 1, 1, 3},  {791, 102, 1, 1, 3},  {792, 90, 1, 1, 0},  {757, 45, 2, 3, 0},
    };
    for (const Hit& h : gallery) {
        EXPECT_EQ(h.code, CModeCg::HitTest(h.x, h.y, h.page, h.pages))
            << h.x << "," << h.y << " page " << h.page << "/" << h.pages;
    }
    // Code 9 is replay item 5, centred on (630, 430).
    const Hit replay[] = {
        {111, 199, 1, 1, 4}, {229, 287, 1, 1, 4}, {571, 389, 1, 1, 9}, {689, 477, 1, 1, 9},
        {110, 240, 1, 1, 0}, {400, 300, 1, 1, 0}, {400, 478, 1, 1, 0}, {757, 59, 1, 2, 1},
        {757, 59, 2, 2, 0},  {757, 29, 2, 2, 2},  {757, 90, 1, 1, 3},
    };
    for (const Hit& h : replay) {
        EXPECT_EQ(h.code, CModeScene::HitTest(h.x, h.y, h.page, h.pages))
            << h.x << "," << h.y << " page " << h.page << "/" << h.pages;
    }
}

TEST(ExtraLayoutTest, MusicRoomLabelsExcludeTheirEdges) {
    // Labels run x 47 to 377 and y 140 to 173 for code 4, ten to a column (4 to 13), the second
    // column starting with 14.
    const Hit room[] = {
        {47, 140, 0, 0, 4},   {46, 150, 0, 0, 0},  {377, 173, 0, 0, 4},  {378, 150, 0, 0, 0},
        {100, 174, 0, 0, 0},  {100, 180, 0, 0, 5}, {100, 510, 0, 0, 13}, {425, 140, 0, 0, 14},
        {700, 510, 0, 0, 23}, {723, 77, 0, 0, 3},  {722, 90, 0, 0, 0},   {791, 102, 0, 0, 3},
        {792, 90, 0, 0, 0},   {400, 100, 0, 0, 0},
    };
    for (const Hit& h : room) EXPECT_EQ(h.code, CModeBgm::HitTest(h.x, h.y)) << h.x << "," << h.y;
}

// A count that exactly fills its pages still gets an empty page after them: 9 by 9 gives 2, 18 by
// 9 gives 3; zero or a negative count gives 1.
TEST(ExtraLayoutTest, PagesEndWithAnEmptyOneWhenTheCountFillsThem) {
    struct Case {
        std::int32_t count, perPage, pages;
    };
    const Case cases[] = {{0, 9, 1},  {-3, 9, 1}, {1, 9, 1}, {8, 9, 1}, {9, 9, 2},
                          {10, 9, 2}, {18, 9, 3}, {5, 6, 1}, {6, 6, 2}, {7, 6, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.pages, PageCount(c.count, c.perPage)) << c.count << " by " << c.perPage;
}

}  // namespace
