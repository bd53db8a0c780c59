// Output file names: a document class's file-name rule filled with the values
// of one generation, cleaned into a name the file system accepts.
//
// The rule is free text whose "{{ name }}" placeholders (name: an ASCII letter
// or underscore, then ASCII letters, digits or underscores) stand for the
// value context's entries and the four file-name keys set on top of it:
// `_class` (the class name as given), `_date` ("%Y-%m-%d") and `_time`
// ("%H-%M") of one reading of the local clock, and `_token` (4 random
// hexadecimal digits). Characters that file names cannot hold become "_",
// control characters and bidirectional controls (which could make a name
// show another extension than its own) are dropped, white space runs become
// one space, trailing full stops and spaces go,
// device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9) get "_" in front, and the
// name is cut to 170 characters and to whatever byte length still leaves room
// for a "_xxxx" suffix and the extension within the 255 bytes a file name may
// have. Every empty intermediate result becomes "document".
//
// Nothing here fails; the existence test counts any error as "not there".
// Thread-safe: pure apart from the clock and the token source.
#ifndef BLANKO_GENERATION_FILENAME_BUILD_FILENAME_H_
#define BLANKO_GENERATION_FILENAME_BUILD_FILENAME_H_

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace filename {

using ValueMap = std::unordered_map<std::string, std::string>;

// Longest file name, in bytes, that the file system takes.
inline constexpr size_t kMaxNameBytes = 255;
// Longest name before the suffix and extension, in characters.
inline constexpr size_t kMaxNameChars = 170;

// The cleaned name without suffix and extension, built at `now` (local
// time): the rule (else the class name, else "document") with its
// placeholders filled, cleaned, guarded and shortened so that the name plus
// "_xxxx" plus `extension` fits into kMaxNameBytes.
std::string base_name(std::string_view class_name, std::string_view pattern,
                      const ValueMap& context, std::string_view extension, const std::tm& now);

// `name` + "_" + a fresh 4-character token + `extension`.
std::string with_suffix(std::string_view name, std::string_view extension);

struct OutputName {
  std::string base;  // base_name, from which a further suffix may be drawn
  std::string name;  // the file name, extension included
};

// The file name of a generation: base_name at the current local time, with a
// fresh suffix when `add_token` is on or when `output_dir` is given and
// something named base + ".docx" is already there; then `extension`.
OutputName choose_filename(std::string_view class_name, std::string_view pattern,
                           const ValueMap& context, bool add_token,
                           const std::optional<std::filesystem::path>& output_dir,
                           std::string_view extension);

// choose_filename(...).name.
std::string build_filename(std::string_view class_name, std::string_view pattern,
                           const ValueMap& context, bool add_token,
                           const std::optional<std::filesystem::path>& output_dir,
                           std::string_view extension);

}  // namespace filename

#endif  // BLANKO_GENERATION_FILENAME_BUILD_FILENAME_H_
