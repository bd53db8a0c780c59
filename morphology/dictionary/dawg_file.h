// Reading a dictionary table file whole. A failure becomes
// DictionaryError::IoError with the path and the system's error.
// Thread-safe.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_FILE_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_FILE_H_

#include <filesystem>
#include <string>

#include "base/result.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph::dawg {

base::Result<std::string, DictionaryError> read_table_file(const std::filesystem::path& path);

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_FILE_H_
