// The records stored under the keys of record word graphs. Below a key and
// the separator byte 0x01 each record is stored as the Base64 text of its
// bytes (fields big-endian) and a line feed.
// Thread-safe: plain values.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_RECORDS_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morph::dawg {

namespace internal {
inline std::uint32_t be(std::string_view b, std::size_t at, std::size_t n) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < n; ++k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
  return v;
}
inline void put_be(std::string& out, std::uint32_t v, std::size_t n) {
  for (std::size_t k = n; k-- > 0;) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}
}  // namespace internal

// A word form of the word table: form `form` of paradigm `paradigm`.
struct WordRecord {
  static constexpr std::size_t kSize = 4;
  static constexpr std::size_t kPayloadLimit = 9;  // 8 Base64 characters and a line feed

  std::uint16_t paradigm;
  std::uint16_t form;

  // REQUIRES: bytes.size() == kSize.
  static WordRecord from_bytes(std::string_view bytes) {
    return {static_cast<std::uint16_t>(internal::be(bytes, 0, 2)), static_cast<std::uint16_t>(internal::be(bytes, 2, 2))};
  }
  std::string to_bytes() const {
    std::string out;
    internal::put_be(out, paradigm, 2);
    internal::put_be(out, form, 2);
    return out;
  }
  bool operator==(const WordRecord&) const = default;
};

// An ending of the prediction tables: seen `count` times with form `form`
// of paradigm `paradigm`.
struct PredictionRecord {
  static constexpr std::size_t kSize = 8;
  static constexpr std::size_t kPayloadLimit = 13;  // 12 Base64 characters and a line feed

  std::uint32_t count;
  std::uint16_t paradigm;
  std::uint16_t form;

  // REQUIRES: bytes.size() == kSize.
  static PredictionRecord from_bytes(std::string_view bytes) {
    return {internal::be(bytes, 0, 4), static_cast<std::uint16_t>(internal::be(bytes, 4, 2)),
            static_cast<std::uint16_t>(internal::be(bytes, 6, 2))};
  }
  std::string to_bytes() const {
    std::string out;
    internal::put_be(out, count, 4);
    internal::put_be(out, paradigm, 2);
    internal::put_be(out, form, 2);
    return out;
  }
  bool operator==(const PredictionRecord&) const = default;
};

// False when `key` holds a byte that no record key can hold: 0x00, or the
// separator 0x01.
inline bool is_record_key(std::string_view key) {
  return key.find_first_of(std::string_view("\0\1", 2)) == std::string_view::npos;
}

// One spelling of a key that a table holds, with its records.
template <typename R>
struct SpellingMatch {
  std::string spelling;
  std::vector<R> records;
  bool operator==(const SpellingMatch&) const = default;
};

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_RECORDS_H_
