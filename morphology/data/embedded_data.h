// The built-in dictionary: the data set compiled from morphology/data/
// lexicon.xml (and frequencies.tsv) by blanko-dictc at build time and placed
// into the executable as read-only byte blocks.
//
// The blocks live for the whole process and are never written; the views
// may be kept and shared between threads freely.
#ifndef BLANKO_MORPHOLOGY_DATA_EMBEDDED_DATA_H_
#define BLANKO_MORPHOLOGY_DATA_EMBEDDED_DATA_H_

#include <string_view>

#include "morphology/dictionary/dictionary_data.h"

namespace morph {

// meta.json, grammemes.json, the gramtab, suffixes.json, paradigms.array,
// words.dawg and the three ending tables.
const DictionaryData& embedded_data();

// p_t_given_w.intdawg
std::string_view embedded_probability_graph();
// probability-tags.json
std::string_view embedded_probability_tags();

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DATA_EMBEDDED_DATA_H_
