// Declension of a person's full name into a grammatical case.
//
// Each word of the name is analysed and inflected by the Russian morphology
// engine. The whole name is kept in one gender: the gender is taken from the
// name's patronymic, else from its first name (the best analysis of that
// word, when it is masculine or feminine), and every word is inflected from
// its first analysis of that gender, so "Петрова Анна Сергеевна" becomes
// "Петровой Анны Сергеевны" and not a man's surname. A word that cannot be
// analysed or inflected stays as written; a word written with a capital
// keeps its capital. A hyphenated word that the analyser reads only as a
// whole-word compound (no paradigm) declines part by part, so double
// surnames and names ("Петров-Водкин", "Анна-Мария") decline in both parts.
//
// The process-wide analyser is created on first use, at most once even when
// several threads ask together; after a failed creation no name is declined
// until the process ends. Thread-safe.
#ifndef BLANKO_GENERATION_VALUES_NAME_DECLENSION_H_
#define BLANKO_GENERATION_VALUES_NAME_DECLENSION_H_

#include <string>
#include <string_view>

#include "morphology/analysis/morph_analyzer.h"

namespace transformers {

// The process-wide analyser, created on the first call; null when its
// creation failed. The analyser lives until the process ends.
const ::morph::MorphAnalyzer* morph();

// `value` declined into `case_code` ("gent", "datv" or "accs") with the
// process-wide analyser. Words are split at Unicode white space and joined
// by single spaces; without an analyser `value` comes back unchanged.
std::string decline_fio(std::string_view value, std::string_view case_code);

// The same with `analyzer`; null declines nothing.
std::string decline_fio(const ::morph::MorphAnalyzer* analyzer, std::string_view value,
                        std::string_view case_code);

}  // namespace transformers

#endif  // BLANKO_GENERATION_VALUES_NAME_DECLENSION_H_
