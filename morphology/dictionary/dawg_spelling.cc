// The е/ё spelling lookup of Storage.
#include "morphology/dictionary/dawg_storage.h"

#include "base/utf8.h"

namespace morph::dawg {
namespace {

constexpr std::string_view kYe = "\xD0\xB5";  // е U+0435
constexpr std::string_view kYo = "\xD1\x91";  // ё U+0451

// A partly matched spelling: the text chosen so far, the unit it leads to and the number of bytes
// of the key already used.
struct Branch {
  std::string spelling;
  std::uint64_t unit;
  std::size_t position;
};

}  // namespace

// Searches depth first with an explicit stack, splitting at each written "е" and dropping a branch
// as soon as the graph lacks its next byte. A damaged unit on any branch fails the whole lookup.
base::Result<std::vector<std::pair<std::string, Storage::Payloads>>, BinaryError> Storage::spelling_payloads(
    std::string_view key, std::size_t record_size, std::size_t limit) const {
  using Matches = std::vector<std::pair<std::string, Payloads>>;
  Matches matches;
  if (!is_record_key(key)) return matches;
  std::vector<Branch> stack;
  stack.push_back(Branch{std::string(), 0, 0});
  while (!stack.empty()) {
    Branch branch = std::move(stack.back());
    stack.pop_back();
    if (branch.position >= key.size()) {
      auto next = follow(branch.unit, 0x01);
      if (!next.ok()) return base::Err{next.error()};
      // The spelling is only a prefix of stored keys; other branches may still match.
      if (!next->has_value()) continue;
      auto records = collect_payloads(**next, record_size, limit);
      if (!records.ok()) return base::Err{records.error()};
      matches.emplace_back(std::move(branch.spelling), std::move(records).value());
      continue;
    }
    // A byte that starts no character stands alone.
    const base::Utf8Char ch = base::decode_utf8(key.substr(branch.position));
    // A length of at least 1 keeps the search moving forward on invalid UTF-8.
    const std::size_t length = ch.valid ? ch.length : 1;
    const std::string_view written = key.substr(branch.position, length);
    std::string_view candidates[2] = {written, {}};
    if (written == kYe) {
      // The stack returns the last branch pushed first, so ё goes in before е to have the written
      // spelling explored first. A written ё keeps itself as the only candidate.
      candidates[0] = kYo;
      candidates[1] = kYe;
    }
    for (const std::string_view candidate : candidates) {
      if (candidate.empty()) continue;
      // Both candidates restart from the branch's unit, so a half-matched character leaves no
      // trace.
      std::uint64_t unit = branch.unit;
      bool matched = true;
      for (const char c : candidate) {
        auto next = follow(unit, static_cast<unsigned char>(c));
        if (!next.ok()) return base::Err{next.error()};
        if (!next->has_value()) {
          matched = false;
          break;
        }
        unit = **next;
      }
      if (matched) stack.push_back(Branch{branch.spelling + std::string(candidate), unit, branch.position + length});
    }
  }
  return matches;
}

}  // namespace morph::dawg
