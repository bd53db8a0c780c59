#include "tools/dictc/paradigm_table.h"

#include <unordered_map>

#include "tools/dictc/lexeme_split.h"
#include "tools/dictc/lower_case.h"
#include "tools/dictc/tag_string.h"

namespace dictc {
namespace {

constexpr std::size_t kMaxIndex = 0xFFFF;
// paradigms.array counts its paradigms in 16 bits.
constexpr std::size_t kMaxParadigms = 0xFFFF;
// A paradigm entry stores 3 values per form in a 16-bit length.
constexpr std::size_t kMaxForms = 0xFFFF / 3;

// A paradigm as working numbers: suffix, tag and prefix of each form.
using ParadigmKey = std::vector<std::uint32_t>;

struct KeyHash {
  std::size_t operator()(const ParadigmKey& key) const noexcept {
    std::size_t h = key.size();
    for (std::uint32_t v : key) h = h * 1000003u ^ v;
    return h;
  }
};

// Numbers texts by first sight, without limit.
class Interning {
 public:
  std::uint32_t add(const std::string& text) {
    auto [it, inserted] = numbers_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
    if (inserted) texts_.push_back(&it->first);
    return it->second;
  }
  const std::string& text(std::uint32_t number) const { return *texts_[number]; }

 private:
  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::vector<const std::string*> texts_;
};

// Numbers texts by first occurrence.
class Numbering {
 public:
  Numbering(const char* what, std::vector<std::string>& list) : what_(what), list_(list) {
    for (std::size_t i = 0; i < list_.size(); ++i) index_.emplace(list_[i], i);
  }
  base::Result<std::uint16_t> add(const std::string& text) {
    auto [it, inserted] = index_.emplace(text, list_.size());
    if (inserted) {
      if (list_.size() > kMaxIndex) return base::Error(std::string("too many ") + what_ + " for 16-bit numbers");
      list_.push_back(text);
    }
    return static_cast<std::uint16_t>(it->second);
  }

 private:
  const char* what_;
  std::vector<std::string>& list_;
  std::unordered_map<std::string, std::size_t> index_;
};

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

}  // namespace

base::Result<ParadigmTable> build_paradigm_table(const Lexicon& lexicon, std::span<const std::string> prefixes) {
  ParadigmTable table;
  table.suffixes.push_back("");
  Numbering suffixes("suffixes", table.suffixes);
  Numbering tags("tags", table.tags);
  // Suffix and tag texts get working numbers as they are first seen, so that
  // a paradigm is a list of small numbers; a new paradigm then gives its texts
  // their stored numbers, in its form order.
  Interning suffix_texts, tag_texts;
  std::unordered_map<std::string, std::uint32_t> tag_of_grammemes;  // lemma and form codes -> tag text
  std::unordered_map<ParadigmKey, std::uint16_t, KeyHash> known;

  for (const Lemma& lemma : lexicon.lemmata) {
    if (lemma.forms.size() > kMaxForms) return base::Error("lemma " + lemma.id + " has too many forms");
    CompiledLexeme lexeme;
    std::vector<std::uint32_t> form_tags;
    std::string codes;
    for (const std::string& g : lemma.grammemes) codes += g + '\x1f';
    codes += '\x1e';
    const std::size_t lemma_codes = codes.size();
    for (const LexiconForm& form : lemma.forms) {
      std::string word = lower_case(form.text);
      if (word.find_first_of(std::string_view("\0\x01", 2)) != std::string::npos) {
        return base::Error("lemma " + lemma.id + ": a form holds a control byte 0x00 or 0x01");
      }
      codes.resize(lemma_codes);
      for (const std::string& g : form.grammemes) codes += g + '\x1f';
      auto known_tag = tag_of_grammemes.find(codes);
      if (known_tag == tag_of_grammemes.end()) {
        base::Result<std::string> tag = form_tag_string(lemma, form);
        if (!tag.ok()) return base::Error(tag.error());
        known_tag = tag_of_grammemes.emplace(codes, tag_texts.add(*tag)).first;
      }
      lexeme.words.push_back(std::move(word));
      form_tags.push_back(known_tag->second);
    }
    SplitLexeme split = split_lexeme(lexeme.words, prefixes);
    ParadigmKey key;
    key.reserve(split.forms.size() * 3);
    for (std::size_t j = 0; j < split.forms.size(); ++j) {
      key.push_back(suffix_texts.add(split.forms[j].suffix));
      key.push_back(form_tags[j]);
      key.push_back(static_cast<std::uint32_t>(split.forms[j].prefix));
    }
    auto it = known.find(key);
    if (it == known.end()) {
      if (table.paradigms.size() == kMaxParadigms) return base::Error("too many paradigms for 16-bit numbers");
      std::vector<StoredForm> forms;
      for (std::size_t j = 0; j < key.size(); j += 3) {
        base::Result<std::uint16_t> s = suffixes.add(suffix_texts.text(key[j]));
        if (!s.ok()) return base::Error(s.error());
        base::Result<std::uint16_t> t = tags.add(tag_texts.text(key[j + 1]));
        if (!t.ok()) return base::Error(t.error());
        forms.push_back({*s, *t, static_cast<std::uint16_t>(key[j + 2])});
      }
      it = known.emplace(std::move(key), static_cast<std::uint16_t>(table.paradigms.size())).first;
      table.paradigms.push_back(std::move(forms));
      table.popularity.push_back(0);
    }
    lexeme.paradigm = it->second;
    ++table.popularity[it->second];
    table.lexemes.push_back(std::move(lexeme));
  }
  return table;
}

std::string encode_paradigms(const ParadigmTable& table) {
  std::string out;
  put16(out, static_cast<std::uint16_t>(table.paradigms.size()));
  for (const std::vector<StoredForm>& forms : table.paradigms) {
    put16(out, static_cast<std::uint16_t>(forms.size() * 3));
    for (const StoredForm& f : forms) put16(out, f.suffix);
    for (const StoredForm& f : forms) put16(out, f.tag);
    for (const StoredForm& f : forms) put16(out, f.prefix);
  }
  return out;
}

}  // namespace dictc
