// xwfile tour list|add|remove|move MISSIONS.LFD ...: the tours of duty, the
// TEXT resources tour1 to tour8, listed and changed from the command line.

#include <CLI/CLI.hpp>
#include <iostream>

#include "field_table/field_table.h"
#include "lfd_file/tour.h"
#include "text/cp437.h"
#include "xwfile/commands_list.h"
#include "xwfile/lfd_kind.h"

namespace xwfile {

namespace {

// A text of the file as one line that is safe to print: the house text form.
std::string shown(const std::string& bytes) {
    return fields::text_of(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string tour_numbers(const lfd::image& im) {
    std::string s;
    for (const lfd::tour_ref& t : lfd::tours_of(im)) {
        s += s.empty() ? "" : ", ";
        s += std::to_string(t.number);
    }
    return s.empty() ? "no tours" : "tours " + s;
}

struct tour_file {
    std::string path;
    loaded_file loaded;
    lfd::image im;
};

// The file read as an LFD, whatever its name; to change it, locked until
// it is saved.
std::optional<tour_file> load_tours(const std::string& path, bool to_change, streams& io) {
    type_option lfd_type;
    lfd_type.forced = file_kind::lfd;
    auto f = load_for(path, lfd_type, io, to_change);
    if (!f) return std::nullopt;
    lfd::image im = lfd_image(*f);
    return tour_file{path, std::move(*f), std::move(im)};
}

// The tour's resource and strings, or nothing with the reason on io.err.
struct found_tour {
    size_t resource = 0;
    lfd::text strings;
};
std::optional<found_tour> find(const tour_file& f, int number, streams& io) {
    auto index = lfd::find_tour(f.im, number);
    if (!index) {
        complain(io, f.path + " has no tour " + std::to_string(number) + " (it has " +
                         tour_numbers(f.im) + ")");
        return std::nullopt;
    }
    const lfd::resource& r = f.im.resources[*index];
    std::string why = "it is cut off";
    auto t = r.cut_off() ? std::nullopt : lfd::parse_text(r.data, &why);
    if (!t) {
        complain(io, f.path + ": tour " + std::to_string(number) + " cannot be read: " + why);
        return std::nullopt;
    }
    return found_tour{*index, std::move(*t)};
}

void list_tour(const tour_file& f, const lfd::tour_ref& ref, std::string& out) {
    const lfd::resource& r = f.im.resources[ref.resource];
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
        if (name.size() < 8) out.append(8 - name.size(), ' ');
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

// Code page text from the command line; nothing, with the reason on io.err.
std::optional<std::string> page_text(const std::string& what, const std::string& text,
                                     streams& io) {
    std::string why;
    auto b = text::utf8_to_cp437(text, &why);
    if (!b) complain(io, what + ": " + why);
    return b;
}

class tour_command : public command {
  public:
    const char* name() const override { return "tour"; }
    const char* summary() const override {
        return "lists the tours of duty of MISSIONS.LFD, adds, removes and moves their missions";
    }
    void setup(CLI::App& sub) override {
        sub.require_subcommand(1);
        list_ = sub.add_subcommand("list",
                                   "each tour's missions: position, file name, title and "
                                   "the description's first line");
        list_->add_option("FILE", file_, "MISSIONS.LFD")->required();
        list_->add_option("TOUR", tour_, "only this tour (1 to 8)");

        add_ = sub.add_subcommand("add", "puts a mission into a tour, at its end or at --at N");
        add_->add_option("FILE", file_, "MISSIONS.LFD")->required();
        add_->add_option("TOUR", tour_, "the tour (1 to 8)")->required();
        add_->add_option("NAME", mission_, "the mission's file name, without .XWI")->required();
        add_->add_option("--title", title_, "the mission's title")->required();
        add_->add_option("--description", description_,
                         "the description's lines (several, or one with line breaks)")
            ->required()
            ->expected(1, 1000);
        add_->add_option("--at", at_, "the position, counted from 1 (default: after the last)");
        add_backup_option(*add_, backup_);

        remove_ = sub.add_subcommand("remove", "takes mission N out of a tour");
        remove_->add_option("FILE", file_, "MISSIONS.LFD")->required();
        remove_->add_option("TOUR", tour_, "the tour (1 to 8)")->required();
        remove_->add_option("N", from_, "the mission's position, counted from 1")->required();
        add_backup_option(*remove_, backup_);

        move_ = sub.add_subcommand("move", "moves a tour's mission from one position to another");
        move_->add_option("FILE", file_, "MISSIONS.LFD")->required();
        move_->add_option("TOUR", tour_, "the tour (1 to 8)")->required();
        move_->add_option("FROM", from_, "the mission's position, counted from 1")->required();
        move_->add_option("TO", to_, "its new position")->required();
        add_backup_option(*move_, backup_);
    }

    int run(streams& io) override {
        if (tour_ && (*tour_ < 1 || *tour_ > lfd::max_tours)) {
            complain(io, "a tour is numbered 1 to " + std::to_string(lfd::max_tours) + ", not " +
                             std::to_string(*tour_));
            return exit_trouble;
        }
        bool listing = list_->parsed();
        if (!listing && !names_a_file(file_, "tour", io)) return exit_trouble;
        auto f = load_tours(file_, !listing, io);
        if (!f) return exit_trouble;
        if (listing) return list(*f, io);
        auto t = find(*f, static_cast<int>(*tour_), io);
        if (!t) return exit_trouble;
        if (f->loaded.cut_off()) {
            complain(io, file_ + " is cut off (" + f->loaded.missing +
                             "); only a whole file is changed, and this one was not");
            return exit_trouble;
        }
        std::string why;
        bool ok = false;
        if (add_->parsed()) {
            auto title = page_text("--title", title_, io);
            if (!title) return exit_trouble;
            if (title->find('\n') != std::string::npos) {
                complain(io, "--title: a title is one line");
                return exit_trouble;
            }
            std::vector<std::string> lines;
            for (const std::string& d : description_) {
                auto b = page_text("--description", d, io);
                if (!b) return exit_trouble;
                // Each line break starts a line of its own.
                size_t from = 0;
                for (size_t nl; (nl = b->find('\n', from)) != std::string::npos; from = nl + 1)
                    lines.push_back(b->substr(from, nl - from));
                lines.push_back(b->substr(from));
            }
            size_t count = lfd::split(t->strings.strings[0]).parts.size();
            size_t at = at_ ? *at_ : count + 1;
            if (at < 1) {
                complain(io, "--at: positions count from 1");
                return exit_trouble;
            }
            ok = lfd::tour_add(t->strings, at - 1, mission_, *title, lines, &why);
        } else if (remove_->parsed()) {
            ok = from_ >= 1 && lfd::tour_remove(t->strings, from_ - 1, &why);
        } else {
            ok = from_ >= 1 && to_ >= 1 && lfd::tour_move(t->strings, from_ - 1, to_ - 1, &why);
        }
        if (ok) ok = lfd::replace_text(f->im, t->resource, t->strings, &why);
        if (!ok) {
            if (why.empty()) why = "positions count from 1";
            complain(io, file_ + ": tour " + std::to_string(*tour_) + ": " + why + "; " + file_ +
                             " was not changed");
            return exit_trouble;
        }
        std::vector<uint8_t> contents = lfd::serialize(f->im);
        if (contents == f->loaded.bytes) return exit_ok;
        return save_file(file_, contents, !backup_.no_backup, io, &f->loaded.source) ? exit_ok
                                                                                     : exit_trouble;
    }

  private:
    int list(const tour_file& f, streams& io) {
        std::string out;
        auto tours = lfd::tours_of(f.im);
        if (tour_) {
            auto it = std::find_if(tours.begin(), tours.end(), [&](const lfd::tour_ref& r) {
                return r.number == static_cast<int>(*tour_);
            });
            if (it == tours.end()) {
                complain(io, file_ + " has no tour " + std::to_string(*tour_) + " (it has " +
                                 tour_numbers(f.im) + ")");
                return exit_trouble;
            }
            list_tour(f, *it, out);
        } else {
            for (const lfd::tour_ref& r : tours) list_tour(f, r, out);
            if (tours.empty()) out += "no tours (no TEXT resource tour1 to tour8)\n";
        }
        io.out << out;
        return exit_ok;
    }

    CLI::App* list_ = nullptr;
    CLI::App* add_ = nullptr;
    CLI::App* remove_ = nullptr;
    CLI::App* move_ = nullptr;
    std::string file_;
    std::optional<long> tour_;
    std::string mission_;
    std::string title_;
    std::vector<std::string> description_;
    std::optional<size_t> at_;
    size_t from_ = 0;
    size_t to_ = 0;
    backup_option backup_;
};

}  // namespace

std::unique_ptr<command> make_tour_command() {
    return std::make_unique<tour_command>();
}

}  // namespace xwfile
