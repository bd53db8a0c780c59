#include "generation/values/sum_words.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "base/trim.h"
#include "generation/values/unicode_text.h"

namespace transformers {

namespace {

constexpr const char* kUnits[] = {
    "ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять",
    "десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать",
    "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
constexpr const char* kTens[] = {"", "", "двадцать", "тридцать", "сорок", "пятьдесят",
                                 "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
constexpr const char* kHundreds[] = {"", "сто", "двести", "триста", "четыреста", "пятьсот",
                                     "шестьсот", "семьсот", "восемьсот", "девятьсот"};

struct Forms {
  const char* one;
  const char* few;
  const char* many;
};

struct Order {
  uint64_t divisor;
  Gender gender;
  Forms forms;
};

constexpr Order kOrders[] = {
    {1'000'000'000, Gender::Masculine, {"миллиард", "миллиарда", "миллиардов"}},
    {1'000'000, Gender::Masculine, {"миллион", "миллиона", "миллионов"}},
    {1'000, Gender::Feminine, {"тысяча", "тысячи", "тысяч"}},
};
constexpr Forms kRubles = {"рубль", "рубля", "рублей"};
constexpr Forms kKopecks = {"копейка", "копейки", "копеек"};
constexpr uint64_t kLimit = 1'000'000'000'000;

const char* unit(int n, Gender gender) {
  if (gender == Gender::Feminine && n == 1) return "одна";
  if (gender == Gender::Feminine && n == 2) return "две";
  return kUnits[n];
}

const char* choose(const Forms& forms, uint64_t n) {
  if (n % 10 == 1 && n % 100 != 11) return forms.one;
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return forms.few;
  return forms.many;
}

void append_word(std::string& out, std::string_view word) {
  if (word.empty()) return;
  if (!out.empty()) out += ' ';
  out += word;
}

// The standard text-to-double reading of an optional sign, digits with an
// optional point and an optional exponent; nothing for any other text.
std::optional<double> read_double(std::string_view text) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // Read in the "C" locale whatever the process locale is; a magnitude
  // beyond the double range reads as infinite.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string number(text);
  return strtod_l(number.c_str(), nullptr, c_locale);
}

}  // namespace

std::string under_1000(int n, Gender gender) {
  n %= 1000;
  std::string out;
  if (n >= 100) append_word(out, kHundreds[n / 100]);
  const int r = n % 100;
  if (r >= 20) {
    append_word(out, kTens[r / 10]);
    if (r % 10 != 0) append_word(out, unit(r % 10, gender));
  } else if (r >= 1) {
    append_word(out, unit(r, gender));
  } else if (n == 0) {
    append_word(out, "ноль");
  }
  return out;
}

std::string number_to_words(uint64_t n) {
  if (n == 0) return "ноль";
  std::string out;
  for (const Order& order : kOrders) {
    if (n >= order.divisor) {
      const uint64_t count = n / order.divisor;
      n %= order.divisor;
      append_word(out, under_1000(static_cast<int>(count % 1000), order.gender));
      append_word(out, choose(order.forms, count));
    }
  }
  if (n > 0) append_word(out, under_1000(static_cast<int>(n), Gender::Masculine));
  return out;
}

std::string sum_in_words(std::string_view value) {
  std::string text;
  for (char32_t c : values::code_points(base::trim_view(value))) {
    if (c == U' ' || c == U'\u00A0' || c == U'\u202F') continue;
    text += c == U',' ? std::string(".") : values::utf8(c);
  }
  std::optional<double> x = read_double(text);
  if (!x || !std::isfinite(*x)) return std::string(value);
  const double m = std::fabs(*x);
  if (m >= static_cast<double>(kLimit)) return std::string(value);
  uint64_t rubles = static_cast<uint64_t>(std::trunc(m));
  uint64_t kopecks = static_cast<uint64_t>(std::round((m - std::trunc(m)) * 100));
  if (kopecks >= 100) {  // 1.999 is two rubles, not one ruble and 100 kopecks
    rubles += 1;
    kopecks -= 100;
  }
  if (rubles >= kLimit) return std::string(value);
  std::string words = number_to_words(rubles);
  if (*x < 0) words = "минус " + words;
  char kop[8];
  std::snprintf(kop, sizeof kop, "%02u", static_cast<unsigned>(kopecks));
  return values::upper_first(words) + " " + choose(kRubles, rubles) + " " + kop + " " +
         choose(kKopecks, kopecks);
}

}  // namespace transformers
