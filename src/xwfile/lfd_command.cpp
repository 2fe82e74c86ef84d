// xwfile lfd export FILE.LFD DIR, xwfile lfd import DIR FILE.LFD: the
// pictures, palettes and sounds of an LFD file as PNG, GIMP palette and WAV
// files in a folder, for everyday tools, and the folder back into the file.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "host_io/host_io.h"
#include "lfd_media/media.h"
#include "text/printable.h"
#include "xwfile/commands_list.h"
#include "xwfile/lfd_kind.h"
#include "xwfile/media_export.h"

namespace xwfile {

namespace {

// With an empty name the result is the folder with a separator at its end, which the import uses
// to start its messages.
std::string in_folder(const std::string& dir, const std::string& name) {
    return (std::filesystem::path(dir) / name).string();
}

// The LFD file named by inputs() reaches run already loaded, as files[0]; a second file, the one
// --palette names, is loaded by find_palette.
class lfd_export_command : public command {
  public:
    const char* name() const override { return "export"; }
    const char* summary() const override {
        return "writes each resource of FILE.LFD into DIR: pictures and palettes as PNG, sounds "
               "as WAV, texts as JSON, the rest as bytes, with resources.json and index.html";
    }
    needs needed() const override { return wants::reads_all | wants::reads_lfd; }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", file_, "the LFD file")->required();
        sub.add_option("DIR", dir_, "the folder the files go into (made when missing)")->required();
        sub.add_option("--palette", palette_,
                       "FILE.LFD:NAME: the PLTT the pictures are shown in (else the file's own "
                       "first PLTT, else the VGA's colours)");
    }
    std::vector<std::string> inputs() const override { return {file_}; }

    // The steps go from what only reads to what writes: the palette is found, the whole export is
    // built in memory, the folder and each target name are probed, and only then are files saved.
    // A refusal before the saving loop therefore leaves no exported file behind, though the folder
    // itself may have been made by then.
    int run(std::vector<loaded_file>& files, streams& io) override {
        const loaded_file& f = files.at(0);
        // Stays empty without --palette, which leaves the choice of colours to export_lfd.
        std::optional<chosen_palette> chosen;
        if (!palette_.empty()) {
            // find_palette has already told the user what is wrong, so the exit code is all that
            // is added here.
            chosen = find_palette(io);
            if (!chosen) return exit_trouble;
        }
        std::string why;
        auto out = export_lfd(lfd_image(f), std::filesystem::path(f.path).filename().string(),
                              chosen, why);
        if (!out) {
            complain(io, f.path + ": " + why);
            return exit_trouble;
        }
        host_io::probe_result there = host_io::probe(dir_);
        if (there.resolves() && there.kind != host_io::entry_kind::directory) {
            complain(io, dir_ + " is " + (there.text.empty() ? "a file" : there.text) +
                             ", not a folder; nothing was written");
            return exit_trouble;
        }
        std::error_code ec;
        // Called only when nothing is at the path, and it makes missing parent folders too. For a
        // folder that is there, ec stays clear and the test below passes.
        if (!there.resolves()) std::filesystem::create_directories(dir_, ec);
        if (ec) {
            complain(io, dir_ + ": the folder cannot be made: " + ec.message());
            return exit_trouble;
        }
        // What stands in the way of a file is found before any is written.
        for (const out_file& o : *out) {
            host_io::probe_result p = host_io::probe(in_folder(dir_, o.name));
            // A name that does not resolve is free, and a regular file may be there from an
            // earlier export; a folder or a device of that name stops the export.
            if (p.resolves() && p.kind != host_io::entry_kind::regular) {
                complain(io, in_folder(dir_, o.name) + " is " + p.text +
                                 ", where the export writes a file; nothing was written");
                return exit_trouble;
            }
        }
        for (const out_file& o : *out) {
            // The first file that fails ends the loop; those saved before it stay in the folder.
            if (!save_file(in_folder(dir_, o.name), o.bytes, false, io)) return exit_trouble;
        }
        if (!given.quiet) {
            // Resources and files are counted apart, as their numbers differ: resources.json and
            // index.html belong to no single resource.
            size_t n = lfd_image(f).resources.size();
            io.out << text::printable(dir_) << ": " << n
                   << (n == 1 ? " resource, " : " resources, ") << out->size() << " files ("
                   << manifest_name << " lists them; index.html shows them)\n";
        }
        return exit_ok;
    }

  private:
    // Loads the file --palette names and takes the first PLTT of that name. Once a name matches,
    // the search ends there, with the palette or with a complaint; a later PLTT of the same name
    // is not tried.
    std::optional<chosen_palette> find_palette(streams& io) {
        // The last colon splits the text, so a path may hold colons itself: C:\A.LFD:NAME gives
        // C:\A.LFD and NAME.
        size_t colon = palette_.rfind(':');
        // Both halves must hold something: "A.LFD", ":NAME" and "A.LFD:" are all refused.
        if (colon == std::string::npos || colon == 0 || colon + 1 == palette_.size()) {
            complain(io,
                     "--palette: FILE.LFD:NAME is wanted (the LFD file and its PLTT's name), not " +
                         palette_);
            return std::nullopt;
        }
        std::string path = palette_.substr(0, colon), name = palette_.substr(colon + 1);
        auto pf = load_for(path, file_kind::lfd, io);
        if (!pf) return std::nullopt;
        // The PLTTs passed over, kept for the message that says what the file has instead.
        std::vector<std::string> names;
        for (const lfd::resource& r : lfd_image(*pf).resources) {
            if (!r.is("PLTT")) continue;
            if (r.name_text() != name) {
                names.push_back(r.name_text());
                continue;
            }
            // The reason is set beforehand because a cut-off resource never reaches parse_palette,
            // which would otherwise supply it.
            std::string why = "it is cut off";
            auto p = r.cut_off() ? std::nullopt : lfd_media::parse_palette(r.data, &why);
            if (!p) {
                complain(io, path + ": PLTT " + name + " cannot be read: " + why);
                return std::nullopt;
            }
            // The label carries the file's name without its folders. The PLTT is laid over the
            // VGA's colours, which serve as the base.
            return chosen_palette{std::filesystem::path(path).filename().string() + ":" + name,
                                  lfd_media::with(lfd_media::vga_colours(), *p)};
        }
        std::string has;
        for (const std::string& n : names) has += (has.empty() ? "" : ", ") + n;
        complain(io, path + " has no PLTT named " + name +
                         (has.empty() ? " (it has no PLTT)" : " (it has " + has + ")"));
        return std::nullopt;
    }

    std::string file_, dir_, palette_;
};

// make only builds the bytes and target names where they go; nothing in this class writes the
// file.
class lfd_import_command : public command {
  public:
    const char* name() const override { return "import"; }
    const char* summary() const override {
        return "makes FILE.LFD from a folder that lfd export wrote (and its edited files)";
    }
    needs needed() const override {
        return wants::writes_made | wants::keeps_backup | wants::takes_force;
    }
    void setup(CLI::App& sub) override {
        sub.add_option("DIR", dir_, "the folder lfd export wrote")->required();
        sub.add_option("FILE", file_, "the LFD file to write")->required();
    }
    std::string target() const override { return file_; }
    std::optional<std::vector<uint8_t>> make(streams& io) override {
        host_io::probe_result there = host_io::probe(dir_);
        // A path with nothing at it fails this test too, so the message has to tell three cases
        // apart: nothing there, a plain file, or something the probe has words for.
        if (there.kind != host_io::entry_kind::directory) {
            complain(io, dir_ + " is " +
                             (there.resolves() ? (there.text.empty() ? "a file" : there.text)
                                               : "not there") +
                             ", not a folder lfd export wrote; nothing was written");
            return std::nullopt;
        }
        // A local copy lets the reader below hold its own folder name instead of a pointer to this
        // command.
        const std::string dir = dir_;
        // import_lfd gets at the folder through this function alone, one file by name at a time.
        // The reasons it gives begin with "it" and leave out the file's name.
        folder_reader read = [dir](const std::string& name,
                                   std::string& why) -> std::optional<std::vector<uint8_t>> {
            input_refusal refused;
            auto s = read_input(in_folder(dir, name), max_file_size, refused);
            if (!s) {
                if (refused.why == input_refusal::cause::too_large)
                    why = "it is " + size_text(refused.size) + ", larger than " +
                          size_text(max_file_size);
                else if (refused.why == input_refusal::cause::not_regular)
                    why = "it is " + refused.text + ", not a file";
                else
                    why = "it cannot be read: " + refused.text;
                return std::nullopt;
            }
            return std::move(s->bytes);
        };
        std::string why;
        auto bytes = import_lfd(read, why);
        if (!bytes) {
            // The empty name ends the folder with a separator, so that the reason reads on
            // straight after it.
            complain(io, in_folder(dir_, "") + why + "; " + file_ + " was not written");
            return std::nullopt;
        }
        return bytes;
    }

  private:
    std::string dir_, file_;
};

// Does no work of its own: it groups export and import under one name and so has no options to set
// up.
class lfd_command : public command {
  public:
    const char* name() const override { return "lfd"; }
    const char* summary() const override {
        return "exports the pictures, palettes and sounds of an LFD file to PNG and WAV files, "
               "and imports them back";
    }
    void setup(CLI::App&) override {}
    // The pointers lead to members of this object, so they hold only as long as it lives.
    std::vector<command*> parts() override { return {&export_, &import_}; }

  private:
    lfd_export_command export_;
    lfd_import_command import_;
};

}  // namespace

std::unique_ptr<command> make_lfd_command() {
    return std::make_unique<lfd_command>();
}

}  // namespace xwfile
