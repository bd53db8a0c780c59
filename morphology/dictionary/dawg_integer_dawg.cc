/*
 * Passes decoding and lookups on to Storage and joins the table's path to a BinaryError that comes
 * back.
 */
#include "morphology/dictionary/dawg_integer_dawg.h"

namespace morph::dawg {

base::Result<IntegerDawg, DictionaryError> IntegerDawg::from_bytes(std::string_view bytes,
                                                                   std::filesystem::path path) {
  auto storage = Storage::decode(bytes);
  // The path is still intact here, because it is moved from only in the success return below.
  if (!storage.ok()) return base::Err{DictionaryError::binary(path, storage.error())};
  return IntegerDawg(std::move(storage).value(), std::move(path));
}

base::Result<std::optional<std::uint32_t>, DictionaryError> IntegerDawg::get(std::string_view key) const {
  auto value = storage_.lookup_value(key);
  if (!value.ok()) return base::Err{DictionaryError::binary(path_, value.error())};
  return *value;
}

}  // namespace morph::dawg
