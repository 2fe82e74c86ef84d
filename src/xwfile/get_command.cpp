// xwfile get FILE NAME...: the values of named fields, one a line, for scripts.

#include <CLI/CLI.hpp>
#include <iostream>

#include "text/cp437.h"
#include "text/printable.h"
#include "xwfile/assignment.h"
#include "xwfile/commands_list.h"
#include "xwfile/json_form.h"

namespace xwfile {

namespace {

// A text's characters, as brenok shows them, without its padding.
std::string text_utf8(const uint8_t* at, size_t width) {
    // Cuts zeros from the end only: of the five bytes A 0 B 0 0 the first three stay, the inner
    // zero among them. A field of zeros gives an empty text.
    size_t end = width;
    while (end > 0 && at[end - 1] == 0) --end;
    return text::cp437_to_utf8(std::string(reinterpret_cast<const char*>(at), end));
}

class get_command : public command {
  public:
    const char* name() const override { return "get"; }
    const char* summary() const override {
        return "the values of named fields, one a line (texts without quotes), for scripts";
    }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", file_,
                       "the pilot, mission or briefing file, or - for standard input")
            ->required();
        sub.add_option("NAME", names_, "the fields, named as show names them: rank tod_status[2]")
            ->required();
        sub.add_flag("--json", json_, "one JSON object of the names and their values");
    }
    needs needed() const override { return wants::reads_all | wants::takes_type; }
    std::vector<std::string> inputs() const override { return {file_}; }
    int run(std::vector<loaded_file>& files, streams& io) override {
        loaded_file& f = files[0];
        // Every name is looked up before anything is printed: a script gets
        // all its values or none.
        std::vector<named_element> found;
        bool ok = true;
        for (const std::string& n : names_) {
            std::string why;
            auto el = find_element(f, n, why);
            // The element must end within the whole fields of its record: at offset 10 with width
            // 4 it needs 14 bytes, so an end of 12 refuses it. Without this the reads below could
            // run past the data.
            if (el && fields::element_offset(*el->field, el->e) + el->field->width >
                          whole_fields_end(*el->record)) {
                why = n + ": not in the file, which is cut off (" + f.missing + ")";
                el.reset();
            }
            if (!el) {
                complain(io, why);
                // Goes on to the next name, so that one run reports every bad name.
                ok = false;
                continue;
            }
            // Once all names pass, found[i] belongs to names_[i], which the JSON keys below rely
            // on.
            found.push_back(*el);
        }
        if (!ok) return exit_trouble;
        json doc = json::object();
        std::string out;
        for (size_t i = 0; i < found.size(); ++i) {
            const named_element& el = found[i];
            const fields::field& fd = *el.field;
            const uint8_t* rec = f.record_data(*el.record);
            json v;
            if (fd.type == fields::kind::text) {
                v = text_utf8(rec + fields::element_offset(fd, el.e), fd.width);
            } else if (fd.type == fields::kind::counted_text) {
                // Taken at its full width, with no zeros cut off, unlike a plain text.
                v = text::cp437_to_utf8(
                    std::string(reinterpret_cast<const char*>(rec + fd.offset), fd.width));
            } else if (fd.type == fields::kind::words) {
                std::string w = fields::words_of(rec + fd.offset, fd.width);
                // Plain output gets the words as one string; --json gets an array of numbers, one
                // for every two bytes, so a width of 6 gives three.
                v = json_ ? json::array() : json(w);
                for (size_t k = 0; json_ && k < fd.width / 2; ++k)
                    v.push_back(fields::word_at(rec + fd.offset, k));
            } else if (fd.type == fields::kind::reserved) {
                // The length comes from file_width, which also looks at the file, and not from the
                // field's width alone.
                v = fields::hex_of(rec + fd.offset, file_width(f, fd));
            } else {
                v = fields::get(fd, rec, el.e);
            }
            if (json_) {
                // A name given twice ends up as one key here, while plain output prints a line for
                // each.
                doc[names_[i]] = v;
            } else {
                // Strings are printed as they are, because dump() would add quotes and escapes.
                out += v.is_string() ? v.get<std::string>() : v.dump();
                out += '\n';
            }
        }
        if (json_) out = text::json_printable(doc.dump()) + "\n";
        io.out << out;
        return exit_ok;
    }

  private:
    std::string file_;
    std::vector<std::string> names_;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<command> make_get_command() {
    return std::make_unique<get_command>();
}

}  // namespace xwfile
