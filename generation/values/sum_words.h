// Whole numbers and sums of money written out in Russian words.
//
// number_to_words covers 0 to 999 999 999 999 (milliards are the largest
// order of magnitude with a name here). sum_in_words reads an amount as
// typed ("2 001,5", "1e3", "-1.5") and writes it as "Две тысячи один рубль
// 50 копеек"; text that is no such amount, and amounts of 10^12 rubles or
// more, come back unchanged. Reading never depends on the process locale.
// Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_VALUES_SUM_WORDS_H_
#define BLANKO_GENERATION_VALUES_SUM_WORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace transformers {

enum class Gender { Masculine, Feminine };

// The words of `n`, joined by single spaces ("сто один").
// REQUIRES: n <= 999.
std::string under_1000(int n, Gender gender);

// The words of `n` rubles' count, joined by single spaces ("два миллиарда
// один"). REQUIRES: n < 10^12.
std::string number_to_words(uint64_t n);

// The sum in words with rubles and two-digit kopecks, or `value` unchanged.
std::string sum_in_words(std::string_view value);

}  // namespace transformers

#endif  // BLANKO_GENERATION_VALUES_SUM_WORDS_H_
