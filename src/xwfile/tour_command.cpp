// xwfile tour list|add|remove|move MISSIONS.LFD ...: the tours of duty, the
// TEXT resources tour1 to tour8, listed and changed from the command line.

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>

#include "field_table/field_table.h"
#include "lfd_file/tour.h"
#include "text/cp437.h"
#include "text/printable.h"
#include "xwfile/commands_list.h"
#include "xwfile/lfd_kind.h"
#include "xwfile/marked_text.h"

namespace xwfile {

namespace {

// A text of the file as one line that is safe to print: the house text form,
// its highlighting in the marks the translators see.
std::string shown(const std::string& bytes) {
    return marked_text(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr,
                       mark_form::line);
}

// How many columns a shown text takes: one a character.
size_t columns(const std::string& shown) {
    size_t n = 0;
    for (unsigned char c : shown) n += (c & 0xC0) != 0x80;
    return n;
}

std::string tour_numbers(const lfd::image& im) {
    std::string s;
    for (const lfd::tour_ref& t : lfd::tours_of(im)) {
        s += s.empty() ? "" : ", ";
        s += std::to_string(t.number);
    }
    return s.empty() ? "no tours" : "tours " + s;
}

// The tour's resource and strings, or nothing with the reason on io.err.
struct found_tour {
    size_t resource = 0;
    lfd::text strings;
};
std::optional<found_tour> find(const std::string& path, const lfd::image& im, int number,
                               streams& io) {
    auto index = lfd::find_tour(im, number);
    if (!index) {
        complain(io, path + " has no tour " + std::to_string(number) + " (it has " +
                         tour_numbers(im) + ")");
        return std::nullopt;
    }
    const lfd::resource& r = im.resources[*index];
    std::string why = "it is cut off";
    auto t = r.cut_off() ? std::nullopt : lfd::parse_text(r.data, &why);
    if (!t) {
        complain(io, path + ": tour " + std::to_string(number) + " cannot be read: " + why);
        return std::nullopt;
    }
    return found_tour{*index, std::move(*t)};
}

void list_tour(const lfd::image& im, const lfd::tour_ref& ref, std::string& out) {
    const lfd::resource& r = im.resources[ref.resource];
    std::string why = "it is cut off";
    auto t = r.cut_off() ? std::nullopt : lfd::parse_text(r.data, &why);
    auto l = t ? lfd::read_tour(*t, &why) : std::nullopt;
    out += "tour " + std::to_string(ref.number);
    if (!l) {
        out += ": cannot be read: " + why + "\n";
        return;
    }
    size_t n = l->names.parts.size();
    out += ": " + std::to_string(n) + (n == 1 ? " mission\n" : " missions\n");
    for (size_t i = 0; i < n; ++i) {
        std::string pos = std::to_string(i + 1);
        out.append(pos.size() < 3 ? 3 - pos.size() : 0, ' ');
        out += pos + "  ";
        std::string name = shown(l->names.parts[i]);
        out += name;
        if (columns(name) < 8) out.append(8 - columns(name), ' ');
        out += "  \"";
        out += i < l->titles.parts.size() ? shown(l->titles.parts[i]) : "";
        out += "\"";
        if (i < l->descriptions.size() && !l->descriptions[i].parts.empty())
            out += "  \"" + shown(l->descriptions[i].parts[0]) + "\"";
        out += "\n";
    }
    if (!l->even()) {
        out += "  (its lists are not of one length: " + std::to_string(n) + " names, " +
               std::to_string(l->titles.parts.size()) + " titles, " +
               std::to_string(l->descriptions.size()) + " descriptions; xwfile check says more)\n";
    }
}

// Code page text from the command line, its highlighting as tour list shows
// it; nothing, with the reason on io.err.
std::optional<std::string> page_text(const std::string& what, const std::string& text,
                                     streams& io) {
    std::string why;
    auto b = text::utf8_to_cp437(with_game_marks(text), &why);
    if (!b) complain(io, what + ": " + why);
    return b;
}

// A number from the command line, from 1 up to `last`; nothing, with the
// reason on io.err, naming the number as it was typed (a number too big
// for any integer is not taken for the largest one).
std::optional<size_t> counted_from_1(const std::string& what, const std::string& typed, size_t last,
                                     const std::string& wanted, streams& io) {
    bool digits = !typed.empty() && typed.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
        bool negative = typed.size() > 1 && typed[0] == '-' &&
                        typed.find_first_not_of("0123456789", 1) == std::string::npos;
        complain(io, what + ": " +
                         (negative ? wanted + ", not " + typed
                                   : "\"" + text::printable(typed) + "\" is no number (" + wanted +
                                         ")"));
        return std::nullopt;
    }
    size_t v = 0;
    auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), v);
    if (ec != std::errc{} || end != typed.data() + typed.size() || v < 1 || v > last) {
        complain(io, what + ": " + wanted + ", not " + typed);
        return std::nullopt;
    }
    return v;
}

// What every tour command has: the file, read as an LFD whatever its name,
// and the tour's number, 1 to 8.
class tour_part : public command {
  public:
    std::vector<std::string> inputs() const override { return {file_}; }
    std::optional<int> prepare(streams& io) override {
        if (tour_text_) {
            tour_ = counted_from_1("TOUR", *tour_text_, lfd::max_tours,
                                   "a tour is numbered 1 to " + std::to_string(lfd::max_tours), io);
            if (!tour_) return exit_trouble;
        }
        return std::nullopt;
    }

  protected:
    void add_file(CLI::App& sub) { sub.add_option("FILE", file_, "MISSIONS.LFD")->required(); }
    void add_tour(CLI::App& sub) {
        sub.add_option("TOUR", tour_text_, "the tour (1 to 8)")->required();
    }
    // A position from the command line: from 1 on; nothing, with the
    // reason on io.err, for anything else.
    static bool position(const char* what, const std::string& typed, size_t& to, streams& io) {
        auto v = counted_from_1(what, typed, SIZE_MAX, "positions count from 1", io);
        if (v) to = *v;
        return v.has_value();
    }
    std::string file_;
    std::optional<std::string> tour_text_;
    std::optional<size_t> tour_;
};

class tour_list_command : public tour_part {
  public:
    const char* name() const override { return "list"; }
    const char* summary() const override {
        return "each tour's missions: position, file name, title and the description's first "
               "line";
    }
    needs needed() const override { return wants::reads_all | wants::reads_lfd; }
    void setup(CLI::App& sub) override {
        add_file(sub);
        sub.add_option("TOUR", tour_text_, "only this tour (1 to 8)");
    }
    int run(std::vector<loaded_file>& files, streams& io) override {
        lfd::image im = lfd_image(files[0]);
        std::string out;
        auto tours = lfd::tours_of(im);
        if (tour_) {
            auto it = std::find_if(tours.begin(), tours.end(), [&](const lfd::tour_ref& r) {
                return r.number == static_cast<int>(*tour_);
            });
            if (it == tours.end()) {
                complain(io, file_ + " has no tour " + std::to_string(*tour_) + " (it has " +
                                 tour_numbers(im) + ")");
                return exit_trouble;
            }
            list_tour(im, *it, out);
        } else {
            for (const lfd::tour_ref& r : tours) list_tour(im, r, out);
            if (tours.empty()) out += "no tours (no TEXT resource tour1 to tour8)\n";
        }
        io.out << out;
        return exit_ok;
    }
};

// A change to one tour's lists: the tour is found before the file is
// refused for being cut off, and the file is written with the tour's TEXT
// resource made anew.
class tour_change : public tour_part {
  public:
    needs needed() const override {
        return wants::reads_all | wants::writes_back | wants::keeps_backup | wants::reads_lfd |
               wants::takes_force;
    }
    bool admits(const loaded_file& f, streams& io) override {
        im_ = lfd_image(f);
        found_ = find(file_, im_, static_cast<int>(*tour_), io);
        return found_.has_value();
    }
    std::optional<change> change_file(loaded_file&, streams& io) override {
        std::string why;
        int tour = static_cast<int>(*tour_);
        std::string where = text::printable(file_) + ": tour " + std::to_string(tour) + ": ";
        size_t before = lfd::split(found_->strings.strings[0]).parts.size();
        bool ok = edit(found_->strings, why);
        if (ok) ok = lfd::replace_text(im_, found_->resource, found_->strings, &why);
        if (!ok) {
            complain(io, where + why + "; " + text::printable(file_) + " was not changed");
            return std::nullopt;
        }
        // What the game plays is fixed in its program: an edit that moves a
        // version of a two-version operation, or a mission out of the
        // operations, makes a tour the game plays otherwise than it reads.
        std::vector<std::string> changes = lfd::play_changes(tour, order(before), before);
        if (!changes.empty()) {
            std::string said;
            constexpr size_t named_at_most = 4;
            for (size_t i = 0; i < changes.size() && i < named_at_most; ++i)
                said += (i == 0 ? "" : "; ") + changes[i];
            if (changes.size() > named_at_most)
                said += "; and " + std::to_string(changes.size() - named_at_most) + " more";
            if (!given.force) {
                complain(io, where + said + "; " + text::printable(file_) +
                                 " was not changed (--force changes it all the same)");
                return std::nullopt;
            }
            complain(io, where + said + " (changed all the same: --force)");
        }
        size_t after = lfd::split(found_->strings.strings[0]).parts.size();
        size_t played = lfd::played_missions(tour);
        if (after < played && after < before)
            complain(io, where + "the tour has " + std::to_string(after) +
                             " missions now; the game plays " + std::to_string(played) +
                             ", and xwfile check reports the missing ones until they are added");
        return change{lfd::serialize(im_), ""};
    }

  protected:
    // The change to the tour's strings; false, with the reason in `why`.
    virtual bool edit(lfd::text& strings, std::string& why) = 0;
    // Each position's mission after the edit, by its position before.
    virtual std::vector<size_t> order(size_t count) const = 0;

  private:
    lfd::image im_;
    std::optional<found_tour> found_;
};

class tour_add_command : public tour_change {
  public:
    const char* name() const override { return "add"; }
    const char* summary() const override {
        return "puts a mission into a tour, at its end or at --at N";
    }
    void setup(CLI::App& sub) override {
        add_file(sub);
        add_tour(sub);
        sub.add_option("NAME", mission_, "the mission's file name, without .XWI")->required();
        sub.add_option("--title", title_, "the mission's title")->required();
        sub.add_option("--description", description_,
                       "the description's lines (several, or one with line breaks)")
            ->required()
            ->expected(1, 1000);
        sub.add_option("--at", at_text_, "the position, counted from 1 (default: after the last)");
    }
    std::optional<int> prepare(streams& io) override {
        if (auto status = tour_part::prepare(io)) return status;
        auto title = page_text("--title", title_, io);
        if (!title) return exit_trouble;
        if (title->find('\n') != std::string::npos) {
            complain(io, "--title: a title is one line");
            return exit_trouble;
        }
        // The game's limits: a control byte shows as no letter, whatever
        // --force says; the length is what its one line holds.
        std::string control = lfd::title_problem(*title, false);
        std::string problem = control.empty() ? lfd::title_problem(*title) : control;
        if (!problem.empty() && (!control.empty() || !given.force)) {
            complain(io, "--title: " + problem +
                             (control.empty() ? " (--force takes it all the same)" : ""));
            return exit_trouble;
        }
        title_bytes_ = std::move(*title);
        for (const std::string& d : description_) {
            auto b = page_text("--description", d, io);
            if (!b) return exit_trouble;
            // Each line break starts a line of its own.
            size_t from = 0;
            for (size_t nl; (nl = b->find('\n', from)) != std::string::npos; from = nl + 1)
                lines_.push_back(b->substr(from, nl - from));
            lines_.push_back(b->substr(from));
        }
        if (at_text_) {
            size_t at = 0;
            if (!position("--at", *at_text_, at, io)) return exit_trouble;
            at_ = at;
        }
        return std::nullopt;
    }

  private:
    bool edit(lfd::text& strings, std::string& why) override {
        size_t count = lfd::split(strings.strings[0]).parts.size();
        size_t at = at_ ? *at_ : count + 1;
        return lfd::tour_add(strings, at - 1, mission_, title_bytes_, lines_, &why);
    }
    std::vector<size_t> order(size_t count) const override {
        return lfd::order_after_add(count, at_ ? *at_ - 1 : count);
    }
    std::string mission_;
    std::string title_;
    std::vector<std::string> description_;
    std::optional<std::string> at_text_;
    std::optional<size_t> at_;
    std::string title_bytes_;         // the title in the code page
    std::vector<std::string> lines_;  // the description's lines in the code page
};

class tour_remove_command : public tour_change {
  public:
    const char* name() const override { return "remove"; }
    const char* summary() const override { return "takes mission N out of a tour"; }
    void setup(CLI::App& sub) override {
        add_file(sub);
        add_tour(sub);
        sub.add_option("N", from_text_, "the mission's position, counted from 1")->required();
    }
    std::optional<int> prepare(streams& io) override {
        if (auto status = tour_part::prepare(io)) return status;
        if (!position("N", from_text_, from_, io)) return exit_trouble;
        return std::nullopt;
    }

  private:
    bool edit(lfd::text& strings, std::string& why) override {
        return lfd::tour_remove(strings, from_ - 1, &why);
    }
    std::vector<size_t> order(size_t count) const override {
        return lfd::order_after_remove(count, from_ - 1);
    }
    std::string from_text_;
    size_t from_ = 0;
};

class tour_move_command : public tour_change {
  public:
    const char* name() const override { return "move"; }
    const char* summary() const override {
        return "moves a tour's mission from one position to another";
    }
    void setup(CLI::App& sub) override {
        add_file(sub);
        add_tour(sub);
        sub.add_option("FROM", from_text_, "the mission's position, counted from 1")->required();
        sub.add_option("TO", to_text_, "its new position")->required();
    }
    std::optional<int> prepare(streams& io) override {
        if (auto status = tour_part::prepare(io)) return status;
        if (!position("FROM", from_text_, from_, io) || !position("TO", to_text_, to_, io))
            return exit_trouble;
        return std::nullopt;
    }

  private:
    bool edit(lfd::text& strings, std::string& why) override {
        return lfd::tour_move(strings, from_ - 1, to_ - 1, &why);
    }
    std::vector<size_t> order(size_t count) const override {
        return lfd::order_after_move(count, from_ - 1, to_ - 1);
    }
    std::string from_text_, to_text_;
    size_t from_ = 0;
    size_t to_ = 0;
};

class tour_command : public command {
  public:
    const char* name() const override { return "tour"; }
    const char* summary() const override {
        return "lists the tours of duty of MISSIONS.LFD, adds, removes and moves their missions";
    }
    void setup(CLI::App&) override {}
    std::vector<command*> parts() override { return {&list_, &add_, &remove_, &move_}; }

  private:
    tour_list_command list_;
    tour_add_command add_;
    tour_remove_command remove_;
    tour_move_command move_;
};

}  // namespace

std::unique_ptr<command> make_tour_command() {
    return std::make_unique<tour_command>();
}

}  // namespace xwfile
