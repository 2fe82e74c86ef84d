#include "brenok/shell/menu.h"

#include <gtest/gtest.h>

#include "support/scenario.h"
#include "textscreen/display.h"
#include "textscreen/keys.h"
#include "windowkit/input.h"

namespace {

namespace key = ts::key;
using brenok::menu_item;
using brenok::menu_table;

// A menu of the usual shape: a title, numbered items, quit and a help line.
const menu_item items[] = {
    {0, 1, "A MENU", 0},        {2, 2, "1)  One", 1},  {3, 2, "2)  Two", 2},
    {4, 2, "3)  Three", 3},     {5, 2, "4)  Four", 4}, {7, 10, " <Esc>-QUIT ", 99},
    {8, 0, "<help line>", 100}, brenok::menu_end,
};
// Items that begin with a blank, as in the vehicle type menu.
const menu_item blank_items[] = {
    {0, 0, "TYPES", 0},         {1, 0, " 1)  X", 1}, {2, 0, " 2)  Y", 2},
    {3, 0, " <Esc>-QUIT ", 99}, brenok::menu_end,
};

constexpr int R = 5, C = 10, W = 40, H = 10, A = 0x30;
// Colour entry 0 is set to A in both parts.
constexpr brenok::menu_spec at{{R, C, W, H}, 0};

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wk::wn_init(display));
        ctx.window_attrs[0] = ctx.border_attrs[0] = A;
    }
    void TearDown() override { wk::wn_exit(); }

    int16_t select(menu_table& t, wk::Mouse* mouse = nullptr) {
        return brenok::menu_select(ctx, at, t, 1, mouse);
    }
    // The attribute under an item's first character in the last frame shown.
    int attr_of(const menu_item& it) {
        return term.last_frame().at(R + 1 + it.row, C + 1 + it.col).attr;
    }

    ts::ScriptedTerminal term{true};
    ts::Display display{term};
    brenok::editor_context ctx;
};

struct MenuCase {
    const char* name;
    std::vector<uint16_t> keys;
    int16_t result;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuKeys : public Menu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeys, Choose) {
    menu_table t{nullptr, 0, -1, 1, 5, items};
    term.keys(GetParam().keys);
    EXPECT_EQ(select(t), GetParam().result) << GetParam().name;
    EXPECT_EQ(term.events_left(), 0u);
    EXPECT_EQ(t.open, 0);
    EXPECT_EQ(t.window, nullptr);
}

uint16_t k(char c) {
    return ts::bios_code_for_char(static_cast<uint8_t>(c));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuKeys,
    ::testing::Values(
        MenuCase{"enter takes the first item", {key::enter}, 1}, MenuCase{"esc", {key::esc}, 99},
        MenuCase{"down", {key::down, key::enter}, 2},
        MenuCase{"right is down", {key::right, key::right, key::enter}, 3},
        MenuCase{"up from first wraps to quit", {key::up, key::enter}, 99},
        MenuCase{"left is up", {key::down, key::left, key::enter}, 1},
        MenuCase{"del moves up", {key::down, key::down, key::del, key::enter}, 2},
        MenuCase{"down from quit wraps to first", {key::up, key::down, key::enter}, 1},
        MenuCase{"digit moves the bar only", {k('4'), key::enter}, 4},
        MenuCase{"letter that begins nothing", {k('z'), key::enter}, 1},
        MenuCase{
            "space moves on, then to a text beginning with a blank", {key::space, key::enter}, 99},
        MenuCase{"backspace key does not move", {key::backspace, key::enter}, 1},
        MenuCase{"title and help are not chosen", {k('A'), k('<'), key::enter}, 1}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST_F(Menu, DrawsItemsAndBar) {
    menu_table t{nullptr, 0, -1, 1, 5, items};
    term.key(key::down, 0).key(key::esc, 300);
    select(t);
    // The frame shown before the Esc: the bar on item 2 in the highlight attribute.
    const ts::CellScreen* seen = nullptr;
    for (auto& f : term.frames()) {
        if (f.at(R + 1 + 3, C + 1 + 2).attr == brenok::highlight_attr(A)) seen = &f;
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->row_text(R + 1 + 2, C + 1 + 2, 7), "1)  One");
    EXPECT_EQ(seen->at(R + 1 + 2, C + 1 + 2).attr, A);
    EXPECT_EQ(seen->row_text(R + 1 + 8, C + 1, 11), "<help line>");
    EXPECT_EQ(seen->at(R, C).ch, 0xC9);
}

// The bar's moves, without a terminal: items 1..5 of `items` are selectable.
TEST(MenuBar, PointerFindsTheItemUnderIt) {
    const menu_table t{nullptr, 0, -1, 1, 5, items};
    const brenok::window_place at{R, C, W, H};
    struct {
        int row, col, item;
    } cases[] = {
        {R + 1 + 2, C + 1 + 2, 1},       // first cell of "1)  One"
        {R + 1 + 2, C + 1 + 2 + 6, 1},   // its last cell
        {R + 1 + 2, C + 1 + 2 + 7, -1},  // one past it
        {R + 1 + 2, C + 1 + 1, -1},      // one before it
        {R + 1 + 5, C + 1 + 2, 4},       // "4)  Four"
        {R + 1 + 7, C + 1 + 10, 5},      // the quit item
        {R + 1 + 0, C + 1 + 1, -1},      // the title is never chosen
        {R + 1 + 8, C + 1, -1},          // nor the help line
        {R + 2, C + 1 + 2, -1},          // the row above the first item
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brenok::menu_bar::item_at(t, at, c.row, c.col), c.item)
            << "row " << c.row << " col " << c.col;
    }
}

TEST(MenuBar, StepsWrapAtBothEnds) {
    const menu_table t{nullptr, 0, -1, 1, 5, items};
    EXPECT_EQ(brenok::menu_bar::step(t, 1, true), 2);
    EXPECT_EQ(brenok::menu_bar::step(t, 5, true), 1);
    EXPECT_EQ(brenok::menu_bar::step(t, 3, false), 2);
    EXPECT_EQ(brenok::menu_bar::step(t, 1, false), 5);
}

TEST(MenuBar, ATypedCharacterFindsTheFirstItemItBegins) {
    const menu_table t{nullptr, 0, -1, 1, 5, items};
    const menu_table blank{nullptr, 0, -1, 1, 3, blank_items};
    EXPECT_EQ(brenok::menu_bar::item_for_char(t, '3'), 3);
    EXPECT_EQ(brenok::menu_bar::item_for_char(t, '9'), -1);
    EXPECT_EQ(brenok::menu_bar::item_for_char(t, 'A'), -1);  // the title is not selectable
    EXPECT_EQ(brenok::menu_bar::item_for_char(blank, '2'), -1);
    EXPECT_EQ(brenok::menu_bar::item_for_char(blank, ' '), 1);
    const menu_item letter_items[] = {{1, 0, "Yes", 1}, {2, 0, "No", 2}, brenok::menu_end};
    const menu_table letters{nullptr, 0, -1, 0, 1, letter_items};
    EXPECT_EQ(brenok::menu_bar::item_for_char(letters, 'n'), 1);
    EXPECT_EQ(brenok::menu_bar::item_for_char(letters, 'Y'), 0);
}

TEST_F(Menu, HighlightSwapsColours) {
    EXPECT_EQ(brenok::highlight_attr(0x30), 0x03);
    EXPECT_EQ(brenok::highlight_attr(0x57), 0x75);
    EXPECT_EQ(brenok::highlight_attr(0x17), 0x71);
    EXPECT_EQ(brenok::highlight_attr(0x9E), 0xE9);
}

TEST_F(Menu, DigitsDoNothingWhereTextsBeginWithABlank) {
    menu_table t{nullptr, 0, -1, 1, 3, blank_items};
    term.key(k('2')).key(key::enter);
    EXPECT_EQ(select(t), 1);
    // Space moves one down, then, being a blank, to the first text that begins with one.
    term.key(key::space).key(key::enter);
    EXPECT_EQ(select(t), 1);
}

TEST_F(Menu, KeysTypedAheadAreHandledWithoutThePause) {
    // A paste or a held key: every key still moves the bar once, but none
    // waits for the 200 ms pause (102 keys would take 20 s).
    struct Case {
        uint16_t last;
        int16_t result;
    };
    for (Case c : {Case{key::esc, 99}, Case{key::enter, 2}}) {
        menu_table t{nullptr, 0, -1, 1, 5, items};
        // 101 steps round five items: one past the first.
        std::vector<uint16_t> keys(101, key::down);
        keys.push_back(c.last);
        term.keys(keys);
        int64_t start = term.clock();
        int waits = term.waits();
        EXPECT_EQ(select(t), c.result);
        EXPECT_EQ(term.events_left(), 0u);
        EXPECT_LT(term.clock() - start, 200);
        EXPECT_LT(term.waits() - waits, 3);
    }
}

TEST_F(Menu, KeyThatComesDuringThePauseEndsTheCycle) {
    menu_table t{nullptr, 0, -1, 1, 5, items};
    term.key(key::down, 50).key(key::enter);
    int64_t start = term.clock();
    EXPECT_EQ(select(t), 2);
    EXPECT_EQ(term.clock() - start, 200);
}

TEST_F(Menu, EachCallStartsOnTheFirstItem) {
    menu_table t{nullptr, 0, -1, 1, 5, items};
    term.keys({key::down, key::down, key::enter, key::enter});
    EXPECT_EQ(select(t), 3);
    EXPECT_EQ(t.last_choice, 3);
    EXPECT_EQ(select(t), 1);
}

TEST_F(Menu, MouseRestingOnAnItemMovesTheBarAndReleaseChooses) {
    wk::Mouse* mouse = wk::mo_reset();
    ASSERT_NE(mouse, nullptr);
    menu_table t{nullptr, 0, -1, 1, 5, items};
    // Rest on "3)  Three" (interior row 4, column 2), then click on "2)  Two".
    term.mouse_move(R + 1 + 4, C + 1 + 5, 250);
    term.pause(400).mouse_click(R + 1 + 3, C + 1 + 2 + 6);
    int16_t v = select(t, mouse);
    EXPECT_EQ(v, 2);
    bool saw_three_lit = false;
    for (auto& f : term.frames()) {
        if (f.at(R + 1 + 4, C + 3).attr == brenok::highlight_attr(A)) saw_three_lit = true;
    }
    EXPECT_TRUE(saw_three_lit);
    display.present();
    EXPECT_FALSE(term.last_pointer().shown);  // hidden once the menu is done
}

TEST_F(Menu, ClickOutsideTheItemsDoesNothing) {
    wk::Mouse* mouse = wk::mo_reset();
    menu_table t{nullptr, 0, -1, 1, 5, items};
    term.mouse_click(R + 1 + 2, C + 1 + 30);  // right of "1)  One"
    term.mouse_click(R + 1 + 0, C + 1 + 1);   // the title
    term.key(key::esc, 500);
    EXPECT_EQ(select(t, mouse), 99);
}

TEST_F(Menu, ClickBesideTheWindowChoosesNothing) {
    wk::Mouse* mouse = wk::mo_reset();
    // An item at the interior's left edge, and a click left of the frame on its row.
    const menu_item edge_items[] = {
        {0, 5, "EDGE", 0}, {1, 0, "1) first", 1}, {2, 0, " <Esc>-QUIT ", 99}, brenok::menu_end};
    menu_table t{nullptr, 0, -1, 1, 2, edge_items};
    term.mouse_click(R + 1 + 1, C - 3, 250);
    term.key(key::esc, 500);
    EXPECT_EQ(select(t, mouse), 99);
}

TEST_F(Menu, PointerIsShownInTheMenuColours) {
    wk::Mouse* mouse = wk::mo_reset();
    menu_table t{nullptr, 0, -1, 1, 5, items};
    term.key(key::esc, 300);
    select(t, mouse);
    // While the menu waited the pointer was drawn: character 15 at the interior's corner.
    EXPECT_EQ(term.last_pointer().ch, 15);
    EXPECT_EQ(term.last_pointer().attr, A);
    EXPECT_EQ(term.last_pointer().row, R + 1);
    EXPECT_EQ(term.last_pointer().col, C + 1);
}

TEST_F(Menu, EveryWayOutLeavesTheTableClosed) {
    wk::Mouse* mouse = wk::mo_reset();
    const ts::CellScreen before = display.screen();
    // Esc, a choice, and input that runs out inside the menu.
    for (int way = 0; way < 3; ++way) {
        menu_table t{nullptr, 0, -1, 1, 5, items};
        if (way == 0) term.key(key::esc);
        if (way == 1) term.key(key::down).key(key::enter);
        if (way == 2) term.key(key::down);
        if (way < 2) {
            select(t, mouse);
        } else {
            EXPECT_THROW(select(t, mouse), ts::ScriptExhausted);
        }
        EXPECT_EQ(t.open, 0) << way;
        EXPECT_EQ(t.window, nullptr) << way;
        EXPECT_EQ(display.screen(), before) << way;
        display.present();
        EXPECT_FALSE(term.last_pointer().shown) << way;
    }
}

TEST_F(Menu, WindowThatDoesNotFitGivesQuit) {
    menu_table t{nullptr, 0, -1, 1, 5, items};
    EXPECT_EQ(brenok::menu_select(ctx, {{20, 0, 10, 10}, 0}, t, 1, nullptr), 99);
    EXPECT_EQ(t.open, 0);
}

TEST_F(Menu, IdleMenuWaitsWithoutPolling) {
    menu_table t{nullptr, 0, -1, 1, 5, items};
    // A key an hour later: the menu must block, not run 18000 poll cycles.
    term.key(key::enter, 3600 * 1000);
    EXPECT_EQ(select(t), 1);
    EXPECT_LT(term.waits(), 10);
}

}  // namespace
