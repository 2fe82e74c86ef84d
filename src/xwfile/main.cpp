#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "host_io/host_io.h"
#include "xwfile/program.h"

namespace {

// Standard output through a buffer of our own, which keeps why a write
// failed (a full disk, /dev/full, a closed pipe), for the message.
class output_buffer : public std::streambuf {
  public:
    output_buffer() { setp(buf_, buf_ + sizeof buf_); }
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        const char* p = pbase();
        while (p < pptr()) {
            ssize_t w = ::write(STDOUT_FILENO, p, static_cast<size_t>(pptr() - p));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                error_ = w < 0 ? errno : EIO;
                setp(buf_, buf_ + sizeof buf_);
                return -1;
            }
            p += w;
        }
        setp(buf_, buf_ + sizeof buf_);
        return 0;
    }

  private:
    char buf_[1 << 16];
    int error_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // A signal that ends us mid-save leaves no temporary file, and a
    // file-size limit fails a write instead of ending us.
    host_io::remove_temp_on_signals();
    std::ios::sync_with_stdio(false);
    output_buffer out_buf;
    std::ostream out(&out_buf);
    std::vector<std::string> args(argv + 1, argv + argc);
    xwfile::streams io{std::cin, out, std::cerr};
    int status = xwfile::run(std::move(args), io);
    out.flush();
    if (!out || out_buf.error() != 0) {
        int error = out_buf.error();
        std::cerr << "xwfile: the output could not be written"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
                  << "\n";
        return xwfile::exit_trouble;
    }
    return status;
}
