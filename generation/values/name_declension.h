// Declension of a person's full name into a grammatical case.
//
// The words of the name are given roles (surname, first name, patronymic)
// and the person one gender: a patronymic's, else a woman's surname's
// ("Петрова"), else the first name's (its nominative readings in the
// dictionary, else a foreign man's ending: "Витаутас"), else a man's
// surname's. A name has one patronymic; two
// first names side by side in three words without one are two given names
// ("Иоганн Себастьян Бах"); of two words that both are first names, one
// the dictionary also holds as a surname is the surname ("Мария Ким"). First names decline from the
// built-in dictionary where it holds them in that gender; surnames,
// patronymics and unknown first names decline by their endings
// (name_endings.h). Only singular forms are made. Each part of a
// hyphenated word declines as a name of its own ("Иванова-Шица"), except
// the first part of a French double first name ("Жан-Жака") and a first
// part of a double surname that is no surname by itself ("Бонч-Бруевича"). The Turkic
// "оглы"/"кызы" and the father's name before them do not decline.
//
// Spelling: е stays е unless the user typed ё. Every Cyrillic part of the
// name, declined or not, gets a capital where its first letter was typed
// as one and lower case elsewhere ("ИВАНОВ" gives "Иванова", "ДЮМА"
// "Дюма"). A word that cannot be declined with confidence keeps its
// letters, and any word that is not Cyrillic or is longer than any name
// stays exactly as written (it is not analysed), so the cost of a value
// grows linearly with its length.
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
