// Reading a dictionary table file whole, for dictionaries kept in a folder.
//
// Errors: DictionaryError::IoError with the path and the system's error.
// Thread-safe: no shared state.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_FILE_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_FILE_H_

#include <filesystem>
#include <string>

#include "base/result.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph::file {

base::Result<std::string, DictionaryError> read(const std::filesystem::path& path);

}  // namespace morph::file

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_FILE_H_
