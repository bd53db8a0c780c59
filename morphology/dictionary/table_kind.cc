/*
 * Gives each table kind a fixed lower-case name and derives the debug form from that same name by
 * capitalising its first letter.
 */
#include "morphology/dictionary/table_kind.h"

namespace morph {

std::string to_string(TableKind kind) {
  switch (kind) {
    case TableKind::kSuffix: return "suffix";
    case TableKind::kTag: return "tag";
    case TableKind::kPrefix: return "prefix";
    case TableKind::kParadigm: return "paradigm";
    case TableKind::kForm: return "form";
  }
  return "unknown";
}

std::string debug_string(TableKind kind) {
  std::string name = to_string(kind);
  // Shifts an ASCII letter to upper case ('s' - 'a' + 'A' is 'S'), so each name above must begin
  // with a lower-case letter.
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

}  // namespace morph
