// TableKind: which dictionary table an index points into; carried by the
// byte-level errors of the paradigm table and the dictionary analyser.
// Display text is the lower-case name ("suffix"), debug text the capitalised
// name ("Suffix"). Thread-safe: pure functions.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_TABLE_KIND_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_TABLE_KIND_H_

#include <ostream>
#include <string>

namespace morph {

enum class TableKind { kSuffix, kTag, kPrefix, kParadigm, kForm };

std::string to_string(TableKind kind);
std::string debug_string(TableKind kind);
inline std::ostream& operator<<(std::ostream& out, TableKind kind) { return out << to_string(kind); }

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_TABLE_KIND_H_
