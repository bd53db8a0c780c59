// The grammeme inventory that the compiler writes into grammemes.json: the
// 115 OpenCorpora codes with their parents, short Russian labels and
// descriptions, in the order of the published dictionaries (a parent may
// follow its children: "masc" and "femn" come before "ms-f").
//
// Constant data; thread-safe.
#ifndef BLANKO_TOOLS_DICTC_GRAMMEME_TABLE_H_
#define BLANKO_TOOLS_DICTC_GRAMMEME_TABLE_H_

#include <span>
#include <string_view>

namespace dictc {

struct GrammemeInfo {
  std::string_view name;
  std::string_view parent;  // empty for a top-level grammeme
  std::string_view alias;
  std::string_view description;
};

std::span<const GrammemeInfo> grammeme_table();

// True when `code` is one of the table's names (byte-exact).
bool is_known_grammeme(std::string_view code);

// True when `code` is a part of speech (a grammeme under "POST").
bool is_part_of_speech(std::string_view code);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_GRAMMEME_TABLE_H_
