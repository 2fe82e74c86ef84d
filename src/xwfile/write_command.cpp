// xwfile write JSON FILE: makes FILE from a dump.

#include <CLI/CLI.hpp>
#include <iostream>

#include "host_io/file_lookup.h"
#include "host_io/host_io.h"
#include "xwfile/commands_list.h"
#include "xwfile/json_form.h"

namespace xwfile {

namespace {

// The kind a file's name asks for: .plt a pilot, .xwi a mission, in any case.
std::optional<file_kind> kind_of_name(const std::string& path) {
    // The reason is dropped because a name that tells no kind is no error here; make then has
    // nothing to compare the dump with.
    std::string why;
    // detect_kind goes by the name first; no bytes leave only the name to go by.
    return detect_kind(path, {}, why);
}

// Turns the dump into the bytes of FILE and returns them from make, which itself never opens FILE
// for writing. Each refusal in make prints one message and returns nullopt.
class write_command : public command {
  public:
    const char* name() const override { return "write"; }
    const char* summary() const override {
        return "makes FILE from a dump (JSON - reads standard input)";
    }
    void setup(CLI::App& sub) override {
        // CLI11 keeps references to both strings, so this object has to outlive the parse. Names
        // without a leading dash make them positional, in this order.
        sub.add_option("JSON", json_path_, "the dump, or - for standard input")->required();
        sub.add_option("FILE", file_, "the pilot, mission or briefing file to make")->required();
    }
    needs needed() const override {
        return wants::writes_made | wants::takes_type | wants::keeps_backup | wants::takes_force;
    }
    std::string target() const override { return file_; }
    std::optional<std::vector<uint8_t>> make(streams& io) override {
        std::string text;
        const std::string source = json_path_ == "-" ? std::string("standard input") : json_path_;
        // Ends each message in make, so the user learns that FILE is untouched whichever step
        // refused.
        const std::string nothing = "; nothing was written to " + file_;
        std::string why;
        // Only the bare dash means standard input; a file of that name can still be given as ./-
        // instead.
        if (json_path_ == "-") {
            if (!read_document_text(io.in, text, why)) {
                complain(io, source + ": " + why + nothing);
                return std::nullopt;
            }
        } else {
            input_refusal refused;
            // The size limit goes in with the call, and the refusal that comes back carries a
            // cause, which picks the wording below.
            auto start = read_input(json_path_, max_document_size, refused);
            if (!start) {
                if (refused.why == input_refusal::cause::too_large)
                    complain(io, json_path_ + " is " + size_text(refused.size) +
                                     ", more than a dump of any file xwfile reads (" +
                                     size_text(max_document_size) + ")" + nothing);
                else if (refused.why == input_refusal::cause::not_regular)
                    complain(io, json_path_ + " is " + refused.text + ", not a document" + nothing);
                else
                    complain(io, json_path_ + " cannot be read: " + refused.text + nothing);
                return std::nullopt;
            }
            const host_io::file_start& read = *start;
            // A copy, because the bytes belong to start, which ends with this block while text is
            // parsed after it.
            text.assign(read.bytes.begin(), read.bytes.end());
        }
        std::optional<json> doc = parse_document(text, why);
        if (!doc) {
            complain(io, source + ": " + why + nothing);
            return std::nullopt;
        }
        auto made = file_from_json(*doc, why);
        if (!made) {
            complain(io, source + ": " + why + nothing);
            return std::nullopt;
        }
        // The document's kind must be the one the name or --type asks for.
        std::optional<file_kind> wanted = given.type ? given.type : kind_of_name(file_);
        // --type outranks the name: a pilot dump for X.XWI is refused, but passes when --type asks
        // for a pilot. When neither tells a kind, wanted is empty and the dump's own kind stands.
        if (wanted && *wanted != made->kind) {
            complain(io, source + " is the dump of " + a_kind_file(made->kind) + ", but " + file_ +
                             (given.type ? " was to be " + a_kind_file(*wanted)
                                         : " is named as " + a_kind_file(*wanted) + " (--type " +
                                               kind_name(made->kind) + " writes it all the same)") +
                             nothing);
            return std::nullopt;
        }
        // A file there of another kind, as xwfile reads it, is not written
        // over in passing: a pilot dump given the mission's name by a slip.
        if (!given.force && host_io::probe(file_).kind == host_io::entry_kind::regular) {
            // The reason is not reported, since a file that does not load has no kind to protect
            // and does not stop the write.
            std::string ignored;
            auto there = load_file(file_, std::nullopt, ignored);
            if (there && there->kind != made->kind) {
                complain(io, file_ + " is " + a_kind_file(there->kind) + ", and " + source +
                                 " is the dump of " + a_kind_file(made->kind) +
                                 ": one kind of file is not written over another (--force writes "
                                 "it all the same)" +
                                 nothing);
                return std::nullopt;
            }
        }
        // The bytes are a member of made, not a local of their own, so without the move they would
        // be copied.
        return std::move(made->bytes);
    }

  private:
    std::string json_path_;
    std::string file_;
};

}  // namespace

// The class sits in an unnamed namespace, so other files can create it only through this function.
std::unique_ptr<command> make_write_command() {
    return std::make_unique<write_command>();
}

}  // namespace xwfile
