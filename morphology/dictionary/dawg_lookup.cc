// Exact record lookup and the depth-first payload walk of Storage.
#include <bitset>

#include "base/base64.h"
#include "morphology/dictionary/dawg_storage.h"
#include "morphology/dictionary/dawg_units.h"

namespace morph::dawg {
namespace {

constexpr std::uint32_t kSeparator = 0x01;

}  // namespace

// Walks the bytes of `key` and then the separator from the root, unit 0, with follow(), and
// gathers the payloads below the unit it reaches. A missing transition is a normal miss and gives
// an empty list; only a damaged graph gives an error.
base::Result<Storage::Payloads, BinaryError> Storage::lookup_payloads(std::string_view key, std::size_t record_size,
                                                                      std::size_t limit) const {
  // A key holding 0x01 could otherwise step over a real separator and match payload text as if it
  // were part of a key.
  if (!is_record_key(key)) return Payloads();
  std::uint64_t index = 0;
  // Runs one step past the end of the key for the separator: "и" is two bytes, so it takes three
  // transitions, 0xD0, 0xB8 and 0x01.
  for (std::size_t i = 0; i <= key.size(); ++i) {
    const std::uint32_t label = i < key.size() ? static_cast<unsigned char>(key[i]) : kSeparator;
    auto next = follow(index, label);
    if (!next.ok()) return base::Err{next.error()};
    if (!next->has_value()) return Payloads();
    index = **next;
  }
  return collect_payloads(index, record_size, limit);
}

base::Result<Storage::Payloads, BinaryError> Storage::collect_payloads(std::uint64_t unit, std::size_t record_size,
                                                                       std::size_t limit) const {
  Payloads out;
  std::string payload;
  payload.reserve(limit + 1);
  if (auto error = collect_into(unit, record_size, limit, payload, out)) return base::Err{std::move(*error)};
  return out;
}

std::optional<BinaryError> Storage::collect_into(std::uint64_t i, std::size_t record_size, std::size_t limit,
                                                 std::string& payload, Payloads& out) const {
  const std::uint64_t n = units_.size();
  // Checked on entry, before decoding, so `payload` never exceeds limit + 1 bytes. This also
  // bounds the recursion when damaged offsets form a cycle. With limit 9, eight characters and a
  // line feed pass and a tenth byte fails.
  if (payload.size() > limit) return BinaryError(BinaryError::PayloadTooLong{limit});
  if (i >= n) return BinaryError(BinaryError::UnitOutOfBounds{i, n});
  const std::uint32_t unit = units_[i];
  const std::uint8_t first = guide_[i].child;
  if (unit_has_leaf(unit)) {
    // The value unit sits where label 0 would lead, so it shares the offset used for the children
    // below.
    const std::uint64_t v = i ^ unit_offset(unit);
    if (v >= n) return BinaryError(BinaryError::UnitOutOfBounds{v, n});
    if (!unit_is_leaf(units_[v])) return BinaryError(BinaryError::InvalidLeaf{i});
    std::string_view text = payload;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    auto decoded = base::base64_decode(text);
    if (!decoded.ok()) return BinaryError(BinaryError::InvalidBase64{decoded.error()});
    if (decoded->size() != record_size) {
      return BinaryError(BinaryError::InvalidRecordLength{record_size, decoded->size()});
    }
    out.push_back(std::move(decoded).value());
    if (first == 0) return std::nullopt;
  } else if (first == 0) {
    return BinaryError(BinaryError::MissingTerminal{i});
  }
  std::bitset<256> seen;
  const std::uint64_t base = i ^ unit_offset(unit);
  for (std::uint8_t c = first; c != 0;) {
    // Sibling links come from the file and may form a loop. Stopping at the second visit of a
    // label keeps this to 255 turns at most.
    if (seen[c]) return BinaryError(BinaryError::RepeatedSibling{i, c});
    seen[c] = true;
    const std::uint64_t t = base ^ c;
    if (t >= n) return BinaryError(BinaryError::UnitOutOfBounds{t, n});
    if (unit_label(units_[t]) != c) return BinaryError(BinaryError::InvalidTransition{i, c});
    payload.push_back(static_cast<char>(c));
    if (auto error = collect_into(t, record_size, limit, payload, out)) return error;
    // Restores the path for the next sibling. The error return above skips this, since the whole
    // walk is then given up.
    payload.pop_back();
    c = guide_[t].sibling;
  }
  return std::nullopt;
}

}  // namespace morph::dawg
