// Short texts for sugar-cube amounts: three significant digits with K, M or B ("12.3K"), plain below 1000.
// Independent of the locale: always '.' for decimals and ',' between thousands.
#pragma once

#include <string>

namespace game {

struct StringFormats {
    // 999 -> "999", 1500 -> "1.5K", 12345 -> "12.3K", 2500000 -> "2.5M". Negative amounts are abbreviated
    // like their absolute value with a leading '-'.
    static std::string AbbreviateNumber(int num);
};

}  // namespace game
