#include "tools/namelex/common_words.h"

#include "tools/namelex/declension.h"
#include "tools/namelex/text.h"

namespace namelex {
namespace {

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> out;
  while (!text.empty()) {
    std::size_t end = text.find(separator);
    std::string_view piece = text.substr(0, end);
    if (!piece.empty()) out.emplace_back(piece);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

void add_row(Lexeme& lexeme, const CaseRow& row, std::vector<std::string> leading) {
  for (std::size_t c = 0; c < row.size(); ++c) {
    std::vector<std::string> grammemes = leading;
    grammemes.push_back(case_codes()[c]);
    lexeme.forms.push_back({to_utf8(row[c]), std::move(grammemes)});
    if (c == 3 && (leading.front() == "masc" || leading.front() == "plur")) {
      lexeme.forms.back().grammemes.insert(lexeme.forms.back().grammemes.begin(), "anim");
    }
  }
}

}  // namespace

Lexeme adjective_lexeme(std::string_view masculine_text, std::string_view short_masculine) {
  const std::u32string masculine = to_utf32(masculine_text);
  const AdjectiveForms forms = adjective(masculine);
  const std::u32string stem = masculine.substr(0, masculine.size() - 2);
  Lexeme lexeme;
  lexeme.grammemes = {"ADJF", "Qual"};
  add_row(lexeme, forms.masculine, {"masc", "sing"});
  lexeme.forms.insert(lexeme.forms.begin() + 4,
                      Form{to_utf8(forms.masculine_inanimate_accusative), {"inan", "masc", "sing", "accs"}});
  add_row(lexeme, forms.feminine, {"femn", "sing"});
  add_row(lexeme, forms.neuter, {"neut", "sing"});
  const std::size_t plural = lexeme.forms.size();
  add_row(lexeme, forms.plural, {"plur"});
  lexeme.forms.insert(lexeme.forms.begin() + static_cast<std::ptrdiff_t>(plural + 4),
                      Form{to_utf8(forms.plural_inanimate_accusative), {"inan", "plur", "accs"}});
  const std::string s = to_utf8(stem);
  if (!short_masculine.empty()) lexeme.forms.push_back({std::string(short_masculine), {"ADJS", "masc", "sing"}});
  lexeme.forms.push_back({s + "а", {"ADJS", "femn", "sing"}});
  lexeme.forms.push_back({s + "о", {"ADJS", "neut", "sing"}});
  lexeme.forms.push_back({s + "ы", {"ADJS", "plur"}});
  lexeme.forms.push_back({s + "ее", {"COMP"}});
  lexeme.forms.push_back({s + "ей", {"COMP", "V-ej"}});
  lexeme.forms.push_back({"по" + s + "ее", {"COMP", "Cmp2"}});
  lexeme.forms.push_back({"по" + s + "ей", {"COMP", "Cmp2", "V-ej"}});
  for (const char* prefix : {"", "наи"}) {
    const AdjectiveForms superlative = adjective(to_utf32(prefix + s + "ейший"));
    const std::vector<std::pair<std::u32string, std::string>> nominatives = {
        {superlative.masculine[0], "masc"},
        {superlative.feminine[0], "femn"},
        {superlative.neuter[0], "neut"},
        {superlative.plural[0], "plur"}};
    for (const auto& [word, gender] : nominatives) {
      std::vector<std::string> grammemes = {"Supr", gender};
      if (gender != "plur") grammemes.push_back("sing");
      grammemes.push_back("nomn");
      lexeme.forms.push_back({to_utf8(word), std::move(grammemes)});
    }
  }
  return lexeme;
}

base::Result<std::vector<Lexeme>> read_common_words(std::string_view text, std::string_view name) {
  std::vector<Lexeme> out;
  bool in_lexeme = false;
  std::size_t line_number = 0;
  auto fail = [&](const std::string& what) {
    return base::Error(std::string(name) + ": line " + std::to_string(line_number) + ": " + what);
  };
  for (const std::string& line_text : split(text, '\n')) {
    ++line_number;
    std::string_view line = line_text;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const bool indented = line.front() == ' ';
    const std::vector<std::string> tokens = split(line, ' ');
    if (tokens.empty()) continue;
    if (indented) {
      if (!in_lexeme || tokens.size() > 2) return fail("a form line outside a lexeme or with extra text");
      out.back().forms.push_back({tokens[0], tokens.size() == 2 ? split(tokens[1], ',') : std::vector<std::string>()});
      continue;
    }
    in_lexeme = false;
    if (tokens[0] == "words") {
      if (tokens.size() < 3 || !tokens[1].ends_with(':')) return fail("expected: words POS: word ...");
      const std::string pos = tokens[1].substr(0, tokens[1].size() - 1);
      for (std::size_t i = 2; i < tokens.size(); ++i) out.push_back({{pos}, {{tokens[i], {}}}, 0});
    } else if (tokens[0] == "adj") {
      if (tokens.size() != 3) return fail("expected: adj WORD SHORT");
      const std::u32string word = to_utf32(tokens[1]);
      if (word.size() < 4 || !(word.ends_with(U"ый") || word.ends_with(U"ий") || word.ends_with(U"ой"))) {
        return fail("not an adjective: " + tokens[1]);
      }
      out.push_back(adjective_lexeme(tokens[1], tokens[2] == "-" ? "" : tokens[2]));
    } else if (tokens[0] == "lexeme") {
      if (tokens.size() != 2) return fail("expected: lexeme GRAMMEMES");
      out.push_back({split(tokens[1], ','), {}, 0});
      in_lexeme = true;
    } else {
      return fail("unknown line: " + tokens[0]);
    }
  }
  for (const Lexeme& lexeme : out) {
    if (lexeme.forms.empty()) return base::Error(std::string(name) + ": a lexeme without forms");
  }
  return out;
}

}  // namespace namelex
