/*
 * Turns pairs of linker symbols into string views: the length is the end address minus the begin
 * address, so no bytes are copied and no terminating zero is needed.
 */
#include "morphology/data/embedded_data.h"

// The blocks are defined by the generated assembler file embedded_blocks.S:
// each file F of the data set lies between F_begin and F_end, its name made
// an identifier (blanko_dictionary_meta_json_begin, ...).
#define BLANKO_BLOCK(name)                                 \
  extern "C" const char blanko_dictionary_##name##_begin[]; \
  extern "C" const char blanko_dictionary_##name##_end[];
// C linkage keeps the names unmangled, to match the assembler's labels. They are declared as
// arrays because the symbol is itself the block's address; a pointer would take the first bytes of
// the data for an address.
BLANKO_BLOCK(meta_json)
BLANKO_BLOCK(grammemes_json)
BLANKO_BLOCK(gramtab_opencorpora_int_json)
BLANKO_BLOCK(suffixes_json)
BLANKO_BLOCK(paradigms_array)
BLANKO_BLOCK(words_dawg)
BLANKO_BLOCK(prediction_suffixes_0_dawg)
BLANKO_BLOCK(prediction_suffixes_1_dawg)
BLANKO_BLOCK(prediction_suffixes_2_dawg)
BLANKO_BLOCK(p_t_given_w_intdawg)
BLANKO_BLOCK(probability_tags_json)
#undef BLANKO_BLOCK

#define BLANKO_VIEW(name) \
  std::string_view(blanko_dictionary_##name##_begin, blanko_dictionary_##name##_end - blanko_dictionary_##name##_begin)

namespace morph {

const DictionaryData& embedded_data() {
  // Built on the first call, which C++ makes safe between threads. The first six values are all
  // string views, so swapping two of them would still compile.
  static const DictionaryData data{
      BLANKO_VIEW(meta_json),
      BLANKO_VIEW(grammemes_json),
      BLANKO_VIEW(gramtab_opencorpora_int_json),
      BLANKO_VIEW(suffixes_json),
      BLANKO_VIEW(paradigms_array),
      BLANKO_VIEW(words_dawg),
      std::vector<std::string_view>{BLANKO_VIEW(prediction_suffixes_0_dawg), BLANKO_VIEW(prediction_suffixes_1_dawg),
                                    BLANKO_VIEW(prediction_suffixes_2_dawg)},
  };
  return data;
}

std::string_view embedded_probability_graph() { return BLANKO_VIEW(p_t_given_w_intdawg); }

std::string_view embedded_probability_tags() { return BLANKO_VIEW(probability_tags_json); }

}  // namespace morph
