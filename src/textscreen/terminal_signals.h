#pragma once
// The signal side of the terminfo terminal: flags the handlers set for the
// input wait, the self-pipe that wakes it, and the undo list that every way
// out runs (close in order, a signal the async-signal-safe halves from inside
// its handler). Only the terminfo terminal's own files include this.

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace ts::sig {

// Set by the handlers; read and cleared by the input wait.
extern volatile sig_atomic_t terminate_signal;
extern volatile sig_atomic_t resized;
extern volatile sig_atomic_t resumed;

// The terminal's input and output.
extern int in_fd;
extern int out_fd;

// Writes all of it, as a handler may.
void write_all(int fd, const char* p, size_t n);

// The read end of the self-pipe (a signal makes it readable), and emptying it.
int wake_fd();
void drain_wake();

// Every step of opening the terminal pushes how to take it back. undo runs
// in ordinary code (nullptr: the signal half serves for both); undo_in_signal
// is async-signal-safe (nullptr: nothing to do from a handler), and leaving
// is false for a suspend, after which the program goes on.
void push_undo(void (*undo)(void* self), void (*undo_in_signal)(bool leaving), void* self);
// Runs the list backwards, emptying it.
void unwind();

// Takes the signals that end, crash, resize, suspend and continue us, and
// pushes giving them back.
void take_signals();

// The shell's modes, saved now and put back by the undo list.
void save_shell_modes();

// Our own modes, put back after a suspend (and from the suspend handler at
// once, for a suspend that did not stop us).
void set_program_modes(const struct termios& modes);
void restore_program_modes();

// What a handler writes to take the terminal again after a suspend (screen
// modes, mouse), and to give it back. Copied here, as a handler cannot
// allocate.
void publish_reenter_seq(const std::string& seq);
void publish_restore_seq(const std::string& seq);
std::string_view restore_seq();
void clear_restore_seq();
// Our modes given up for good: a handler puts back neither them nor writes
// the restore string any more.
void forget_program_modes();
// The undo step's signal half for the restore string.
void write_restore_seq(bool leaving);

}  // namespace ts::sig
