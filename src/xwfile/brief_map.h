#pragma once
// xwfile map of a briefing: each page as it looks at its end, one SVG a
// page. The page's layout gives the viewports; its events, played to the
// end, the title and caption, where the map is centred and how far zoomed,
// the flight-group markers and the text tags. The picture is the game's
// 640 x 480 screen.
//
// brief_page_svg is pure (a plain record in, SVG text out); briefing_pages
// plays a loaded briefing's events into those records.

#include <array>
#include <string>
#include <vector>

#include "xwfile/loaded_file.h"

namespace xwfile {

struct brief_viewport {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool visible = false;
};

struct brief_icon {
    int type = 0, iff = 0;
    std::string name;  // code page 437 bytes
    int x = 0, y = 0;  // in the page's coordinate set
    bool player = false;
};

struct brief_text {
    std::string chars;                // code page 437 bytes
    std::vector<uint8_t> highlights;  // one a character; none for a tag
};

struct brief_tag {
    std::string text;
    int x = 0, y = 0;  // map coordinates
};

// What a page shows in part only, found as its events are played: a
// title or caption with more lines than its viewport holds, or a tag that
// stands where the map does not reach. Kept once a text or tag a page.
struct brief_trouble {
    bool tag = false;    // a tag off the map; else a text that does not fit
    bool title = false;  // the text is the title (else the caption)
    int event = 0;       // the event that showed it, from 1
    std::string field;   // its name: "pages[0].events[3]"
    std::string words;   // and its words, as show prints them
    int index = 0;       // the string or tag it shows
    std::string text;    // code page 437 bytes
    size_t lines = 0;    // a text: its lines, and how many its viewport holds
    size_t room = 0;
    int x = 0, y = 0;  // a tag: where it stands, in map units
};

// The trouble in words: "the caption (string 3) has 7 lines, and its
// viewport holds 5: the last 2 are not shown".
std::string trouble_text(const brief_trouble& t);

struct brief_page {
    std::string title;                          // of the picture: the file's name and the page
    int number = 0;                             // from 1
    std::array<brief_viewport, 5> viewports{};  // title, caption, unused, unused, map
    bool has_layout = false;
    brief_text title_text, caption_text;  // empty when none is shown at the end
    int center_x = 0, center_y = 0;
    int scale = 16;  // the game's map scale: 16 at the start, twice a zoom's argument
    bool map_page = false;
    std::vector<brief_icon> icons;
    std::vector<int> markers;  // the icons marked at the end
    std::vector<brief_tag> tags;
    std::vector<brief_trouble> troubles;  // in the order the events show them
};

std::string brief_page_svg(const brief_page& p);

// The pages of a briefing, each played to its end.
std::vector<brief_page> briefing_pages(const loaded_file& f, const std::string& name);

struct streams;
// xwfile map BRIEFING -o DIR: DIR/NAME-page-N.svg for each page (DIR is
// made when it does not exist), or the one page of a briefing that has one
// at -o NAME.svg; each picture written is named on io.err, and so is what a
// page shows in part only. The exit status.
int briefing_map(const loaded_file& f, const std::string& path, const std::string& dir,
                 streams& io);

// What the pages show in part only, a line each on io.err ("xwfile: M.BRF:
// page 2, event 5: ...").
void note_troubles(const std::string& path, const std::vector<brief_page>& pages, streams& io);

}  // namespace xwfile
