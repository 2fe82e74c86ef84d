#pragma once
// Briefings of every shape the layout holds, made from the format's facts
// (no real briefing is public): for the module's tests and xwfile's.

#include <string>
#include <vector>

#include "briefing_file/briefing.h"

namespace brf_samples {

struct sample {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline brf::draft::icon icon(uint16_t type, const char* name, bool player = false) {
    brf::draft::icon i;
    i.craft_type = type;
    i.name = name;
    i.cargo = "Supplies";
    i.player = player;
    return i;
}

// A briefing as the game's own look: a map page and a text page.
inline brf::draft usual() {
    brf::draft d;
    d.icons = {icon(1, "Red", true), icon(4, "Alpha"), icon(25, "Blue")};
    d.coordinate_sets = {{{0, 0, 0}, {800, -320, 0}, {-160, 160, 0}},
                         {{0, 0, 0}, {400, 160, 0}, {-80, -80, 0}}};
    brf::draft::viewport title{10, 10, 40, 620, 1}, caption{300, 10, 380, 620, 1},
        unused{0, 0, 0, 0, 0}, map{50, 10, 290, 620, 1}, off{50, 10, 290, 620, 0};
    d.layouts = {{title, caption, unused, unused, map}, {title, caption, unused, unused, off}};
    d.pages = {{240, 1, 0, {0,  11, 0, 0,  12, 1, 16,  15,  100, -50, 24, 16, 48,  48,
                            32, 22, 0, 40, 27, 0, 120, -40, 64,  21,  72, 26, 232, 41}},
               {160, 0, 1, {0, 11, 2, 0, 12, 3, 8, 1, 152, 41}}};
    d.time_limit = 15;
    d.end_messages = {"Well done", "", ""};
    d.tags = {"Red group", "Target"};
    std::string c = ">Patrol$Fly to the \x02nav buoy\x01 and wait.";
    std::vector<uint8_t> h(c.size(), 0);
    for (size_t i = 20; i < 28; ++i) h[i] = 1;
    d.strings = {{"Operation Patrol", {}}, {c, h}, {"Text page", {}}, {"Report back.", {}}};
    return d;
}

inline std::vector<sample> every_shape() {
    std::vector<sample> s;
    s.push_back({"usual.brf", brf::compose(usual())});
    brf::draft none;  // no icons, no sets, no layouts, no pages, no texts
    s.push_back({"empty.brf", brf::compose(none)});
    brf::draft wide = usual();
    wide.icons.clear();
    for (int i = 0; i < 40; ++i) wide.icons.push_back(icon(static_cast<uint16_t>(i % 26), "Many"));
    wide.coordinate_sets.assign(4, std::vector<brf::draft::point>(40, {1, -2, 3}));
    wide.layouts.resize(4, wide.layouts[0]);
    wide.pages.resize(8, wide.pages[1]);
    s.push_back({"full.brf", brf::compose(wide)});
    brf::draft odd = usual();
    // An unknown opcode: it and every word after it are the page's rest.
    odd.pages[0].words = {0, 11, 0, 5, 77, 1, 2, 3, 8, 41};
    // No end event; arguments past the word count.
    odd.pages[1].words = {0, 12, 1, 8, 27, 0};
    // Texts of every length up to the limits; odd highlight bytes; NULs.
    odd.tags = {"", std::string(63, 'T'), std::string("A\0B\0", 4), "say \"hi\" (twice)"};
    odd.strings = {{"", {}},
                   {std::string(511, 's'), std::vector<uint8_t>(511, 0xA5)},
                   {std::string("x\0\0", 3), {0, 7, 255}},
                   {"\x82\xe9t\xe9", {1, 0, 2, 0}}};
    odd.icons[0].name = std::string("Red\0zz", 6);  // bytes after the NUL of a name
    odd.end_messages[1] = std::string("End\0junk", 8);
    odd.version = 7;
    odd.tail = {1, 2, 3, 0, 0};
    s.push_back({"odd.brf", brf::compose(odd)});
    return s;
}

}  // namespace brf_samples
