/*
 * Turns a packed array of 16-bit values into lists of paradigm forms, and splits words into stems
 * or joins them again. Paradigms::decode does the reading in one forward pass of a Cursor;
 * from_bytes adds a path to its error, and embedded passes the built-in bytes through from_bytes.
 * The tables must be loaded beforehand, because their sizes bound the indices. form_stem and
 * form_text use no decoded state: joining a stem found by the first with the same prefix and
 * suffix gives the word back.
 */
#include "morphology/dictionary/paradigm.h"

#include "morphology/data/embedded_data.h"
#include "morphology/dictionary/cursor.h"
#include "morphology/dictionary/error_text.h"

namespace morph {
namespace {

base::Err<BinaryError> fail(BinaryError error) { return base::Err<BinaryError>{std::move(error)}; }

// Builds the value from single bytes, so neither host byte order nor alignment of the column
// matters; the unsigned view keeps bytes above 0x7F from being sign-extended. The bytes 0x41 0x01
// give 0x41 | 0x01 << 8 = 321. REQUIRES: 2 * j + 1 < column.size().
std::uint16_t value_at(std::string_view column, std::size_t j) {
  const auto* b = reinterpret_cast<const unsigned char*>(column.data()) + 2 * j;
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

}  // namespace

std::string ParadigmForm::debug_string() const {
  return DebugStruct("ParadigmForm").number("suffix", suffix).number("tag", tag).number("prefix", prefix).str();
}

base::Result<Paradigms, BinaryError> Paradigms::decode(std::string_view bytes, const DictionaryTables& tables) {
  const std::size_t suffix_count = tables.suffixes.size();
  const std::size_t tag_count = tables.tags.size();
  const std::size_t prefix_count = tables.metadata.compile_options.paradigm_prefixes.size();

  Cursor cursor(bytes);
  auto count = cursor.u16();
  if (!count.ok()) return fail(count.error());
  // The stored count has 16 bits, so a paradigms_length above 65535 can never match and ends here.
  if (*count != tables.metadata.paradigms_length) {
    return fail(BinaryError::CountMismatch{static_cast<std::size_t>(tables.metadata.paradigms_length), *count});
  }
  std::vector<Paradigm> paradigms;
  paradigms.reserve(*count);
  for (std::size_t p = 0; p < *count; ++p) {
    auto length = cursor.u16();
    if (!length.ok()) return fail(length.error());
    if (*length == 0 || *length % 3 != 0) return fail(BinaryError::InvalidParadigmLength{p, *length});
    // The length counts values, not bytes: 6 values are 12 bytes. Taking them in one step proves
    // the whole block present, which keeps the three substr calls and value_at in range.
    auto values = cursor.take(2 * static_cast<std::size_t>(*length));
    if (!values.ok()) return fail(values.error());
    const std::size_t forms = *length / 3;
    // With two forms the suffixes fill bytes 0 to 3, the tags 4 to 7 and the prefixes 8 to 11.
    const std::string_view suffixes = values->substr(0, 2 * forms);
    const std::string_view tags = values->substr(2 * forms, 2 * forms);
    const std::string_view prefixes = values->substr(4 * forms, 2 * forms);
    Paradigm paradigm;
    paradigm.forms.reserve(forms);
    for (std::size_t j = 0; j < forms; ++j) {
      const ParadigmForm form{value_at(suffixes, j), value_at(tags, j), value_at(prefixes, j)};
      // The order suffix, tag, prefix decides which fault is reported when a form has several.
      // Numbers start at 0, so an index equal to the table size is already outside.
      if (form.suffix >= suffix_count) {
        return fail(BinaryError::InvalidReference{TableKind::kSuffix, form.suffix, suffix_count, p, j});
      }
      if (form.tag >= tag_count) return fail(BinaryError::InvalidReference{TableKind::kTag, form.tag, tag_count, p, j});
      if (form.prefix >= prefix_count) {
        return fail(BinaryError::InvalidReference{TableKind::kPrefix, form.prefix, prefix_count, p, j});
      }
      paradigm.forms.push_back(form);
    }
    paradigms.push_back(std::move(paradigm));
  }
  if (cursor.remaining() > 0) return fail(BinaryError::TrailingData{cursor.position(), cursor.remaining()});
  return Paradigms(std::move(paradigms));
}

base::Result<Paradigms, DictionaryError> Paradigms::from_bytes(std::string_view bytes, const DictionaryTables& tables,
                                                               const std::filesystem::path& path) {
  auto paradigms = decode(bytes, tables);
  if (!paradigms.ok()) return base::Err<DictionaryError>{DictionaryError::binary(path, paradigms.error())};
  return std::move(paradigms).value();
}

base::Result<Paradigms, DictionaryError> Paradigms::embedded(const DictionaryTables& tables) {
  return from_bytes(embedded_data().paradigms, tables, "<memory>/paradigms.array");
}

std::optional<std::string_view> form_stem(std::string_view word, std::string_view prefix, std::string_view suffix) {
  // The prefix is cut off before the suffix is tested, which rules out an overlap: "пол" without
  // "по" leaves "л", which does not end with "ол". The stem is a view into the caller's word and
  // lives no longer than that text.
  if (!word.starts_with(prefix)) return std::nullopt;
  word.remove_prefix(prefix.size());
  if (!word.ends_with(suffix)) return std::nullopt;
  word.remove_suffix(suffix.size());
  return word;
}

std::string form_text(std::string_view prefix, std::string_view stem, std::string_view suffix) {
  std::string out;
  out.reserve(prefix.size() + stem.size() + suffix.size());
  out.append(prefix).append(stem).append(suffix);
  return out;
}

}  // namespace morph
