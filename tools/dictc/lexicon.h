// The input of the dictionary compiler: a lexicon in the OpenCorpora
// dictionary XML format.
//
//   <dictionary version="0.92" revision="417260">
//     <lemmata>
//       <lemma id="1"><l t="ёж"><g v="NOUN"/>...</l>
//         <f t="ёж"><g v="sing"/><g v="nomn"/></f> ...</lemma>
//     </lemmata>
//     <links><link id="1" from="1" to="2" type="3"/></links>
//   </dictionary>
//
// Only the lemmata, the dictionary's version, revision and optional source
// (a lexicon made by another tool names itself there) and the number of
// links are read; other sections (grammemes, restrictions, link types) are
// skipped. The file is streamed, so the size of the real corpus (hundreds
// of megabytes) costs only the memory of the lexemes themselves.
//
// Errors are English texts naming the file position or the lemma at fault.
// Thread-safe: no shared state.
#ifndef BLANKO_TOOLS_DICTC_LEXICON_H_
#define BLANKO_TOOLS_DICTC_LEXICON_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace dictc {

struct LexiconForm {
  std::string text;                     // as written in the file
  std::vector<std::string> grammemes;   // in file order
};

struct Lemma {
  std::string id;
  std::vector<std::string> grammemes;   // the <l> element's, in file order
  std::vector<LexiconForm> forms;       // form 0 is the normal form
};

struct Lexicon {
  std::string version;   // the <dictionary> element's attributes
  std::string revision;
  std::string source;    // the optional "source" attribute: who made the lexicon
  std::vector<Lemma> lemmata;
  std::uint64_t links_count = 0;
};

// Reads the lexicon file at `path`.
base::Result<Lexicon> read_lexicon_file(const std::string& path);

// Reads a lexicon held in memory; `name` labels errors.
base::Result<Lexicon> read_lexicon_text(std::string_view xml, std::string_view name = "<memory>");

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_LEXICON_H_
