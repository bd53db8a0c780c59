#include "tools/dictc/paradigm_table.h"

#include <map>
#include <tuple>
#include <unordered_map>

#include "base/case_map.h"
#include "tools/dictc/lexeme_split.h"
#include "tools/dictc/tag_string.h"

namespace dictc {
namespace {

constexpr std::size_t kMaxIndex = 0xFFFF;
// paradigms.array counts its paradigms in 16 bits.
constexpr std::size_t kMaxParadigms = 0xFFFF;
// A paradigm entry stores 3 values per form in a 16-bit length.
constexpr std::size_t kMaxForms = 0xFFFF / 3;

using ParadigmKey = std::vector<std::tuple<std::string, std::string, std::size_t>>;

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
  std::map<ParadigmKey, std::uint16_t> known;

  for (const Lemma& lemma : lexicon.lemmata) {
    if (lemma.forms.size() > kMaxForms) return base::Error("lemma " + lemma.id + " has too many forms");
    CompiledLexeme lexeme;
    std::vector<std::string> tag_strings;
    for (const LexiconForm& form : lemma.forms) {
      std::string word = base::to_lower(form.text);
      if (word.find_first_of(std::string_view("\0\x01", 2)) != std::string::npos) {
        return base::Error("lemma " + lemma.id + ": a form holds a control byte 0x00 or 0x01");
      }
      base::Result<std::string> tag = form_tag_string(lemma, form);
      if (!tag.ok()) return base::Error(tag.error());
      lexeme.words.push_back(std::move(word));
      tag_strings.push_back(std::move(tag).value());
    }
    SplitLexeme split = split_lexeme(lexeme.words, prefixes);
    ParadigmKey key;
    for (std::size_t j = 0; j < split.forms.size(); ++j) {
      key.emplace_back(split.forms[j].suffix, tag_strings[j], split.forms[j].prefix);
    }
    auto it = known.find(key);
    if (it == known.end()) {
      if (table.paradigms.size() == kMaxParadigms) return base::Error("too many paradigms for 16-bit numbers");
      std::vector<StoredForm> forms;
      for (const auto& [suffix, tag, prefix] : key) {
        base::Result<std::uint16_t> s = suffixes.add(suffix);
        if (!s.ok()) return base::Error(s.error());
        base::Result<std::uint16_t> t = tags.add(tag);
        if (!t.ok()) return base::Error(t.error());
        forms.push_back({*s, *t, static_cast<std::uint16_t>(prefix)});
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
