#include "brenok/shell/menu.h"

#include <gtest/gtest.h>

#include "support/scenario.h"
#include "textscreen/display.h"
#include "textscreen/keys.h"
#include "windowkit/input.h"

namespace {

namespace key = ts::key;
using brenok::label_item;
using brenok::menu_item;
using brenok::menu_table;
using brenok::quit_choice;
using brenok::value_item;

// A menu of the usual shape: a title, numbered items, quit and a help line.
constexpr menu_item items[] = {
    label_item(0, 1, "A MENU"),      value_item(2, 2, "1)  One", 1),
    value_item(3, 2, "2)  Two", 2),  value_item(4, 2, "3)  Three", 3),
    value_item(5, 2, "4)  Four", 4), quit_choice(7, 10),
    label_item(8, 0, "<help line>"),
};
// Items that begin with a blank, as in the vehicle type menu.
constexpr menu_item blank_items[] = {
    label_item(0, 0, "TYPES"),
    value_item(1, 0, " 1)  X", 1),
    value_item(2, 0, " 2)  Y", 2),
    quit_choice(3, 0),
};

constexpr int R = 5, C = 10, W = 40, H = 10, A = 0x30;
// Colour entry 0 is set to A in both parts.
constexpr menu_table menu{{R, C, W, H}, 0, items};
constexpr menu_table blank_menu{{R, C, W, H}, 0, blank_items};

TEST(MenuRec, SelectableItemsAreWorkedOutFromTheItems) {
    EXPECT_EQ(menu.first, 1);
    EXPECT_EQ(menu.last, 5);
    EXPECT_EQ(blank_menu.first, 1);
    EXPECT_EQ(blank_menu.last, 3);
    // Choices between labels, and a label between choices, which is refused.
    const menu_item around[] = {label_item(0, 0, "a"), label_item(1, 0, "b"),
                                value_item(2, 0, "c", 1), quit_choice(3, 0), label_item(4, 0, "d")};
    const menu_table m{{R, C, W, H}, 0, around};
    EXPECT_EQ(m.first, 2);
    EXPECT_EQ(m.last, 3);
    const menu_item split[] = {value_item(0, 0, "a", 1), label_item(1, 0, "b"), quit_choice(2, 0)};
    EXPECT_THROW((menu_table{{R, C, W, H}, 0, split}), std::logic_error);
    const menu_item none[] = {label_item(0, 0, "a")};
    EXPECT_THROW((menu_table{{R, C, W, H}, 0, none}), std::logic_error);
}

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wk::wn_init(display));
        ctx.window_attrs[0] = ctx.border_attrs[0] = A;
    }
    void TearDown() override { wk::wn_exit(); }

    int16_t select(const menu_table& m, wk::Mouse* mouse = nullptr) {
        return brenok::menu_select(ctx, m, mouse);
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
    const ts::CellScreen before = display.screen();
    term.keys(GetParam().keys);
    EXPECT_EQ(select(menu), GetParam().result) << GetParam().name;
    EXPECT_EQ(term.events_left(), 0u);
    EXPECT_EQ(display.screen(), before);  // the menu's window is gone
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
    term.key(key::down, 0).key(key::esc, 300);
    select(menu);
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
        EXPECT_EQ(brenok::menu_bar::item_at(menu, c.row, c.col), c.item)
            << "row " << c.row << " col " << c.col;
    }
}

TEST(MenuBar, StepsWrapAtBothEnds) {
    EXPECT_EQ(brenok::menu_bar::step(menu, 1, true), 2);
    EXPECT_EQ(brenok::menu_bar::step(menu, 5, true), 1);
    EXPECT_EQ(brenok::menu_bar::step(menu, 3, false), 2);
    EXPECT_EQ(brenok::menu_bar::step(menu, 1, false), 5);
}

TEST(MenuBar, ATypedCharacterFindsTheFirstItemItBegins) {
    EXPECT_EQ(brenok::menu_bar::item_for_char(menu, '3'), 3);
    EXPECT_EQ(brenok::menu_bar::item_for_char(menu, '9'), -1);
    EXPECT_EQ(brenok::menu_bar::item_for_char(menu, 'A'), -1);  // the title is not selectable
    EXPECT_EQ(brenok::menu_bar::item_for_char(blank_menu, '2'), -1);
    EXPECT_EQ(brenok::menu_bar::item_for_char(blank_menu, ' '), 1);
    const menu_item letter_items[] = {value_item(1, 0, "Yes", 1), value_item(2, 0, "No", 2)};
    const menu_table letters{{R, C, W, H}, 0, letter_items};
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
    term.key(k('2')).key(key::enter);
    EXPECT_EQ(select(blank_menu), 1);
    // Space moves one down, then, being a blank, to the first text that begins with one.
    term.key(key::space).key(key::enter);
    EXPECT_EQ(select(blank_menu), 1);
}

TEST_F(Menu, KeysTypedAheadAreHandledWithoutThePause) {
    // A paste or a held key: every key still moves the bar once, but none
    // waits for the 200 ms pause (102 keys would take 20 s).
    struct Case {
        uint16_t last;
        int16_t result;
    };
    for (Case c : {Case{key::esc, 99}, Case{key::enter, 2}}) {
        // 101 steps round five items: one past the first.
        std::vector<uint16_t> keys(101, key::down);
        keys.push_back(c.last);
        term.keys(keys);
        int64_t start = term.clock();
        int waits = term.waits();
        EXPECT_EQ(select(menu), c.result);
        EXPECT_EQ(term.events_left(), 0u);
        EXPECT_LT(term.clock() - start, 200);
        EXPECT_LT(term.waits() - waits, 3);
    }
}

TEST_F(Menu, KeyThatComesDuringThePauseEndsTheCycle) {
    term.key(key::down, 50).key(key::enter);
    int64_t start = term.clock();
    EXPECT_EQ(select(menu), 2);
    EXPECT_EQ(term.clock() - start, 200);
}

TEST_F(Menu, EachCallStartsOnTheFirstItem) {
    term.keys({key::down, key::down, key::enter, key::enter});
    EXPECT_EQ(select(menu), 3);
    EXPECT_EQ(select(menu), 1);
}

TEST_F(Menu, MouseRestingOnAnItemMovesTheBarAndReleaseChooses) {
    wk::Mouse* mouse = wk::mo_reset();
    ASSERT_NE(mouse, nullptr);
    // Rest on "3)  Three" (interior row 4, column 2), then click on "2)  Two".
    term.mouse_move(R + 1 + 4, C + 1 + 5, 250);
    term.pause(400).mouse_click(R + 1 + 3, C + 1 + 2 + 6);
    int16_t v = select(menu, mouse);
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
    term.mouse_click(R + 1 + 2, C + 1 + 30);  // right of "1)  One"
    term.mouse_click(R + 1 + 0, C + 1 + 1);   // the title
    term.key(key::esc, 500);
    EXPECT_EQ(select(menu, mouse), 99);
}

TEST_F(Menu, ClickBesideTheWindowChoosesNothing) {
    wk::Mouse* mouse = wk::mo_reset();
    // An item at the interior's left edge, and a click left of the frame on its row.
    const menu_item edge_items[] = {label_item(0, 5, "EDGE"), value_item(1, 0, "1) first", 1),
                                    quit_choice(2, 0)};
    const menu_table edge{{R, C, W, H}, 0, edge_items};
    term.mouse_click(R + 1 + 1, C - 3, 250);
    term.key(key::esc, 500);
    EXPECT_EQ(select(edge, mouse), 99);
}

TEST_F(Menu, PointerIsShownInTheMenuColours) {
    wk::Mouse* mouse = wk::mo_reset();
    term.key(key::esc, 300);
    select(menu, mouse);
    // While the menu waited the pointer was drawn: character 15 at the interior's corner.
    EXPECT_EQ(term.last_pointer().ch, 15);
    EXPECT_EQ(term.last_pointer().attr, A);
    EXPECT_EQ(term.last_pointer().row, R + 1);
    EXPECT_EQ(term.last_pointer().col, C + 1);
}

TEST_F(Menu, EveryWayOutClosesTheWindow) {
    wk::Mouse* mouse = wk::mo_reset();
    const ts::CellScreen before = display.screen();
    // Esc, a choice, and input that runs out inside the menu.
    for (int way = 0; way < 3; ++way) {
        if (way == 0) term.key(key::esc);
        if (way == 1) term.key(key::down).key(key::enter);
        if (way == 2) term.key(key::down);
        if (way < 2) {
            select(menu, mouse);
        } else {
            EXPECT_THROW(select(menu, mouse), ts::ScriptExhausted);
        }
        EXPECT_EQ(display.screen(), before) << way;
        display.present();
        EXPECT_FALSE(term.last_pointer().shown) << way;
    }
}

// What the actions of a menu of commands were run for: item and subject.
std::vector<std::pair<int, int>> ran;
void run_one(brenok::editor_context&, wk::Mouse*, int subject) {
    ran.emplace_back(1, subject);
}
void run_two(brenok::editor_context&, wk::Mouse*, int subject) {
    ran.emplace_back(2, subject);
}
constexpr menu_item command_items[] = {
    label_item(0, 0, "COMMANDS"),
    brenok::action_item(1, 0, "1) one", 1, run_one),
    brenok::action_item(2, 0, "2) two", 2, run_two),
    quit_choice(3, 0),
};
constexpr menu_table commands{{R, C, W, H}, 0, command_items};

TEST_F(Menu, ALoopRunsTheChosenItemsActionsUntilQuit) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        std::vector<std::pair<int, int>> ran;
    } cases[] = {
        {"esc at once", {key::esc}, {}},
        {"two, one, then the quit item",
         {k('2'), key::enter, key::enter, key::up, key::enter},
         {{2, 7}, {1, 7}}},
        {"one, then esc", {key::enter, key::esc}, {{1, 7}}},
    };
    for (const Case& c : cases) {
        ran.clear();
        term.keys(c.keys);
        brenok::menu_loop(ctx, commands, nullptr, 7);
        EXPECT_EQ(ran, c.ran) << c.name;
        EXPECT_EQ(term.events_left(), 0u) << c.name;
    }
    // One choice: the item, or nothing for quit.
    term.key(key::down).key(key::enter);
    EXPECT_EQ(brenok::menu_choose(ctx, commands, nullptr), &command_items[2]);
    term.key(key::up).key(key::enter);
    EXPECT_EQ(brenok::menu_choose(ctx, commands, nullptr), nullptr);
}

TEST_F(Menu, WindowThatDoesNotFitGivesQuit) {
    const ts::CellScreen before = display.screen();
    EXPECT_EQ(select(menu_table{{20, 0, 10, 10}, 0, items}), 99);
    EXPECT_EQ(display.screen(), before);
}

TEST_F(Menu, IdleMenuWaitsWithoutPolling) {
    // A key an hour later: the menu must block, not run 18000 poll cycles.
    term.key(key::enter, 3600 * 1000);
    EXPECT_EQ(select(menu), 1);
    EXPECT_LT(term.waits(), 10);
}

}  // namespace
