#pragma once
// The mouse: a pointer drawn as one text cell, button releases counted.

namespace wk {

struct Mouse;  // a handle; nullptr when there is no mouse

// Resets the mouse: the handle when there is a mouse (pointer hidden), else nullptr.
Mouse* mo_reset();
void mo_reigon(Mouse* m, int row, int col, int width, int height);
void mo_setptr(Mouse* m, int ch, int attr);
void mo_cmove(Mouse* m, int row, int col);
void mo_show(Mouse* m);
void mo_hide(Mouse* m);
void mo_rcpos(Mouse* m, int* buttons, int* row, int* col);
void mo_release(Mouse* m, int button, int* buttons, int* count, int* row, int* col);

}  // namespace wk
