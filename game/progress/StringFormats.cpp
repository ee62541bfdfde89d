#include "game/progress/StringFormats.h"

#include <cstdint>

namespace game {
namespace {

// "#,0": the whole number with ',' between groups of three digits.
std::string Grouped(int64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// "0.##" of value / divisor followed by the suffix; exact because value has at most three significant digits.
std::string Scaled(int64_t value, int64_t divisor, const char* suffix) {
    int64_t whole = value / divisor;
    int64_t hundredths = (value % divisor) * 100 / divisor;
    std::string out = std::to_string(whole);
    if (hundredths > 0) {
        out += '.';
        out += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) out += static_cast<char>('0' + hundredths % 10);
    }
    return out + suffix;
}

}  // namespace

std::string StringFormats::AbbreviateNumber(int num) {
    int64_t magnitude = num < 0 ? -static_cast<int64_t>(num) : num;
    // Keep three significant digits: the whole part of log10(n) - 2 is the digit count minus 3.
    int digits = 0;
    for (int64_t n = magnitude; n > 0; n /= 10) ++digits;
    int64_t p = 1;
    for (int k = 0; k < digits - 3; ++k) p *= 10;
    int64_t value = magnitude / p * p;

    std::string text;
    if (value >= 1000000000)
        text = Scaled(value, 1000000000, "B");
    else if (value >= 1000000)
        text = Scaled(value, 1000000, "M");
    else if (value >= 1000)
        text = Scaled(value, 1000, "K");
    else
        text = Grouped(value);
    return (num < 0 && value != 0 ? "-" : "") + text;
}

}  // namespace game
