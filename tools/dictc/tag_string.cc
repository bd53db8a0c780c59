#include "tools/dictc/tag_string.h"

#include <algorithm>
#include <vector>

#include "tools/dictc/grammeme_table.h"

namespace dictc {
namespace {

std::string join(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) {
    if (!out.empty()) out += ',';
    out += c;
  }
  return out;
}

}  // namespace

base::Result<std::string> form_tag_string(const Lemma& lemma, const LexiconForm& form) {
  std::string pos;
  std::vector<std::string> lemma_codes, form_codes;
  auto seen = [&](const std::string& code) {
    return std::find(lemma_codes.begin(), lemma_codes.end(), code) != lemma_codes.end() ||
           std::find(form_codes.begin(), form_codes.end(), code) != form_codes.end();
  };
  for (const std::string& code : lemma.grammemes) {
    if (!is_known_grammeme(code)) return base::Error("lemma " + lemma.id + ": unknown grammeme " + code);
    if (is_part_of_speech(code)) {
      if (!pos.empty() && pos != code) {
        return base::Error("lemma " + lemma.id + ": two parts of speech " + pos + " and " + code);
      }
      pos = code;
    } else if (!seen(code)) {
      lemma_codes.push_back(code);
    }
  }
  std::string form_pos;
  for (const std::string& code : form.grammemes) {
    if (!is_known_grammeme(code)) {
      return base::Error("lemma " + lemma.id + ", form " + form.text + ": unknown grammeme " + code);
    }
    if (is_part_of_speech(code)) {
      if (!form_pos.empty() && form_pos != code) {
        return base::Error("lemma " + lemma.id + ", form " + form.text + ": two parts of speech");
      }
      form_pos = code;
    } else if (!seen(code)) {
      form_codes.push_back(code);
    }
  }
  if (!form_pos.empty()) pos = form_pos;
  if (pos.empty()) return base::Error("lemma " + lemma.id + " has no part of speech");
  std::string out = pos;
  if (!lemma_codes.empty()) out += "," + join(lemma_codes);
  if (!form_codes.empty()) out += " " + join(form_codes);
  return out;
}

}  // namespace dictc
