// The tag string of a lexicon form, in the gramtab's "opencorpora-int"
// notation: the part of speech and the lemma's grammemes separated by commas,
// then, when the form has grammemes of its own, one blank and those separated
// by commas ("NOUN,anim,masc,Name sing,gent").
//
// A part-of-speech code among the form's grammemes replaces the lemma's (an
// INFN form of a VERB lemma, a COMP form of an ADJF lemma). Repeated codes are
// written once, in their first place; codes keep their file order otherwise.
// Every code must be one of the grammeme table's. Thread-safe: pure function.
#ifndef BLANKO_TOOLS_DICTC_TAG_STRING_H_
#define BLANKO_TOOLS_DICTC_TAG_STRING_H_

#include <string>

#include "base/result.h"
#include "tools/dictc/lexicon.h"

namespace dictc {

base::Result<std::string> form_tag_string(const Lemma& lemma, const LexiconForm& form);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_TAG_STRING_H_
