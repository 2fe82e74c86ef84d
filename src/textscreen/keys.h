#pragma once
// PC keyboard codes as the BIOS keyboard service gives them: scan code in the
// high byte, character in the low byte. Extended keys carry character 0.

#include <cstdint>
#include <string>

namespace ts {

namespace key {
inline constexpr uint16_t esc = 0x011B;
inline constexpr uint16_t enter = 0x1C0D;
inline constexpr uint16_t backspace = 0x0E08;
inline constexpr uint16_t tab = 0x0F09;
inline constexpr uint16_t space = 0x3920;
inline constexpr uint16_t up = 0x4800;
inline constexpr uint16_t down = 0x5000;
inline constexpr uint16_t left = 0x4B00;
inline constexpr uint16_t right = 0x4D00;
inline constexpr uint16_t home = 0x4700;
inline constexpr uint16_t end = 0x4F00;
inline constexpr uint16_t page_up = 0x4900;
inline constexpr uint16_t page_down = 0x5100;
inline constexpr uint16_t insert = 0x5200;
inline constexpr uint16_t del = 0x5300;
inline constexpr uint16_t f1 = 0x3B00;
inline constexpr uint16_t f10 = 0x4400;
inline constexpr uint16_t f11 = 0x8500;
inline constexpr uint16_t f12 = 0x8600;
}  // namespace key

// The code a US PC keyboard gives for a character typed on it (ASCII 0x00 to
// 0x7F, with 0x7F, the Backspace key of today's terminals, as Backspace).
// Code page bytes above 0x7F come with scan code 0.
uint16_t bios_code_for_char(uint8_t ch);

// Function key n (1 to 12).
uint16_t bios_code_for_function_key(int n);

// The bytes a DOS console read gives for a key: the character, or 0 followed
// by the scan code for an extended key.
std::string console_bytes_for_key(uint16_t code);

// A readable name for a key code, for test failure messages.
std::string key_name(uint16_t code);

}  // namespace ts
