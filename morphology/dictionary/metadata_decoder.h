// Decodes the pairs of meta.json into Metadata: every key of Metadata and of
// its compile_options is required, keys that neither names are ignored.
// Values are checked as the keys are met in file order (the first value of a
// wrong JSON type is the error); missing keys are reported after the whole
// list is read, the first in Metadata's field order. A count must be a
// non-negative whole JSON number.
//
// REQUIRES: no key repeats (the caller has checked). Errors are English
// texts for DictionaryError::ParseError. Thread-safe: pure function.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_METADATA_DECODER_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_METADATA_DECODER_H_

#include <string>
#include <vector>

#include "base/result.h"
#include "morphology/dictionary/metadata.h"
#include "morphology/dictionary/source.h"

namespace morph {

base::Result<Metadata, std::string> decode_metadata(const std::vector<MetaPair>& pairs);

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_METADATA_DECODER_H_
