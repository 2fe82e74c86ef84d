#include <gtest/gtest.h>

#include "brenok/shell/editor_context.h"

namespace {

using host_io::status;

// Every status a host file step can end in, for a load and for a save: a
// file that cannot be opened says so, any other failure is a failed read or
// write, whatever the step's own cause.
TEST(FileErrorText, EachStatusGivesItsMessage) {
    struct row {
        status st;
        const char* load;
        const char* save;
    };
    const row rows[] = {
        {status::ok, "", ""},
        {status::open_failed, brenok::ERR_OPEN, brenok::ERR_OPEN},
        {status::read_failed, brenok::ERR_READ, brenok::ERR_WRITE},
        {status::write_failed, brenok::ERR_READ, brenok::ERR_WRITE},
        {status::no_space, brenok::ERR_READ, brenok::ERR_WRITE},
        {status::gone, brenok::ERR_READ, brenok::ERR_WRITE},
    };
    for (const row& r : rows) {
        const host_io::outcome o{r.st, 0};
        SCOPED_TRACE(static_cast<int>(r.st));
        EXPECT_STREQ(brenok::file_error_text(o, false), r.load);
        EXPECT_STREQ(brenok::file_error_text(o, true), r.save);
    }
}

}  // namespace
