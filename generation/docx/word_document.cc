/*
 * Decides from a file's content whether it can serve as a Word template. refuse_ole_file looks at
 * the raw bytes, before they are treated as a ZIP archive. check_word_document then goes from the
 * package relationships to the main part's name, from there to its content type, and last to the
 * part itself. make_document runs after that check and rewrites the content type of a template.
 * Parts are read through part_text, which tells a failed read from an absent part.
 */
#include "generation/docx/word_document.h"

#include <string.h>

#include <optional>

#include "generation/docx/package_file.h"
#include "generation/docx/xml_tree.h"

namespace docx {
namespace {

constexpr std::string_view kOleSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// The two macro types are recognised only to give a refusal of their own; without them such files
// would get the general "not a Word document" text.
constexpr std::string_view kMacroDocumentType = "application/vnd.ms-word.document.macroEnabled.main+xml";
constexpr std::string_view kMacroTemplateType = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
// Begins with a space because it is appended to a finished sentence.
constexpr std::string_view kSaveAsDocx = " Откройте его в Word и сохраните как документ Word (.docx) без пароля.";

base::Err<DocxError> refuse(std::string text) { return base::Err<DocxError>{DocxError{std::move(text)}}; }

// memmem takes lengths, so zero bytes in either argument do not end the search; the UTF-16 names
// sought here are full of them.
bool contains(std::string_view bytes, std::string_view needle) {
  return ::memmem(bytes.data(), bytes.size(), needle.data(), needle.size()) != nullptr;
}

// An ASCII name as an OLE directory stores it: UTF-16, little-endian.
std::string utf16le(std::string_view ascii) {
  // Each letter is followed by a zero byte, so the 14 letters of "EncryptionInfo" become 28 bytes.
  // This holds for ASCII only.
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Folds only the letters A to Z; other bytes, those of UTF-8 characters included, must be equal.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "w:document" gives "document"; a name without a colon comes back whole.
std::string_view local_name(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of attribute `name` in a well-formed start tag, as written.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  // Starts after "<" and passes the element name, so that the loop begins at the first attribute.
  size_t i = 1;
  while (i < tag.size() && !is_space(tag[i]) && tag[i] != '/' && tag[i] != '>') ++i;
  while (i < tag.size()) {
    while (i < tag.size() && is_space(tag[i])) ++i;
    const size_t start = i;
    while (i < tag.size() && tag[i] != '=' && !is_space(tag[i]) && tag[i] != '/' && tag[i] != '>') ++i;
    const std::string_view found = tag.substr(start, i - start);
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'' && tag[i] != '>') ++i;
    // Reaching ">" before a quote means that no attribute is left. In `<a b="c"/>` a search for
    // "d" passes b, reads an empty name at "/" and ends here.
    if (i >= tag.size() || tag[i] == '>') return std::nullopt;
    const char quote = tag[i++];
    // The value ends only at the quote that opened it, so it may hold ">" or the other kind of
    // quote. Entities in it are not decoded.
    const size_t end = tag.find(quote, i);
    if (end == std::string_view::npos) return std::nullopt;
    if (found == name) return tag.substr(i, end - i);
    i = end + 1;
  }
  return std::nullopt;
}

// The index of the entry named `name`, compared as OPC compares part names.
std::optional<size_t> find_part(const zip::Package& package, std::string_view name) {
  // The exact name wins; the slower scan that ignores case runs only when it is absent, and skips
  // folder entries.
  if (auto index = package.find(name)) return index;
  for (size_t i = 0; i < package.size(); ++i) {
    if (!package.is_directory(i) && same_ignoring_case(package.name(i), name)) return i;
  }
  return std::nullopt;
}

// The content of the part named `name`, or nothing when there is none.
base::Result<std::optional<std::string>, DocxError> part_text(const zip::Package& package, std::string_view name) {
  const std::optional<size_t> index = find_part(package, name);
  // An absent part is a success with an empty optional, so each caller decides what its absence
  // means.
  if (!index) return std::optional<std::string>();
  if (auto st = package.check(*index); !st.ok()) return docx_fail("Ошибка ZIP: ", st.error());
  std::string buffer;
  auto content = package.read(*index, buffer);
  if (!content.ok()) return docx_fail("Ошибка чтения ZIP: ", content.error());
  // Copied into a string of its own, so the result does not depend on the local buffer.
  return std::optional<std::string>(std::string(*content));
}

// The start tags of the elements named `local` (any prefix) in `xml`.
template <typename Visit>
void for_each_tag(std::string_view xml, std::string_view local, Visit visit) {
  // XML that does not parse gives no visits, which callers cannot tell from XML without such
  // elements. That is why check_word_document requires well-formed parts.
  const std::optional<XmlTree> tree = XmlTree::parse(xml);
  if (!tree) return;
  for (const XmlElement& e : tree->elements()) {
    if (local_name(e.name) == local) visit(xml.substr(e.start, e.open_end - e.start));
  }
}

// The name of the part that the package relationship of type officeDocument
// leads to.
std::optional<std::string> main_part_name(std::string_view rels) {
  std::optional<std::string> main;
  // The first fitting relationship wins. Comparing only the end of the type accepts both the
  // transitional and the strict form of Office Open XML, whose types begin differently. An
  // external target is passed over because it is not a part of the package.
  for_each_tag(rels, "Relationship", [&main](std::string_view tag) {
    const auto type = attribute(tag, "Type");
    const auto mode = attribute(tag, "TargetMode");
    const auto target = attribute(tag, "Target");
    if (main || !type || !type->ends_with("/officeDocument") || !target || (mode && *mode == "External")) return;
    // "/word/document.xml" and "word/document.xml" mean the same part here, while ZIP entry names
    // have no leading slash.
    std::string_view name = *target;
    while (name.starts_with('/')) name.remove_prefix(1);
    main = std::string(name);
  });
  return main;
}

// The content type that [Content_Types].xml gives the part `name`.
std::string content_type(std::string_view types, std::string_view name) {
  // Overrides name parts with a leading slash, unlike ZIP entries. For "word/document.xml" the
  // lookup uses "/word/document.xml" and the extension "xml".
  const std::string part_name = "/" + std::string(name);
  const size_t dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  std::optional<std::string> by_override;
  std::optional<std::string> by_default;
  for_each_tag(types, "Override", [&](std::string_view tag) {
    const auto part = attribute(tag, "PartName");
    const auto type = attribute(tag, "ContentType");
    if (!by_override && part && type && same_ignoring_case(*part, part_name)) by_override = std::string(*type);
  });
  for_each_tag(types, "Default", [&](std::string_view tag) {
    const auto ext = attribute(tag, "Extension");
    const auto type = attribute(tag, "ContentType");
    if (!by_default && ext && type && same_ignoring_case(*ext, extension)) by_default = std::string(*type);
  });
  // An Override beats a Default wherever each stands in the file. With neither, the empty text
  // matches no Word type and the caller refuses the package.
  return by_override.value_or(by_default.value_or(""));
}

}  // namespace

base::Result<void, DocxError> refuse_ole_file(std::string_view bytes) {
  // Success means only that this is not an OLE file; whether it is a ZIP archive or a Word
  // document is decided later.
  if (!bytes.starts_with(kOleSignature)) return {};
  // The stream names are searched for in the whole file, without parsing the OLE directory.
  if (contains(bytes, utf16le("EncryptionInfo")) || contains(bytes, utf16le("EncryptedPackage"))) {
    return refuse(
        "Шаблон защищён паролем: Word хранит такой документ зашифрованным, и прочитать его нельзя. "
        "Откройте его в Word, снимите пароль и сохраните как документ Word (.docx).");
  }
  return refuse("Шаблон — документ Word старого формата (.doc) или другой файл Office старого формата, а не .docx." +
                std::string(kSaveAsDocx));
}

base::Result<WordKind, DocxError> check_word_document(const zip::Package& package) {
  auto rels = part_text(package, "_rels/.rels");
  if (!rels.ok()) return base::Err<DocxError>{rels.error()};
  // A package without a relationships part is treated like one whose relationships lead to no main
  // part.
  const std::optional<std::string> main = *rels ? main_part_name(**rels) : std::nullopt;
  if (!main) {
    // Consulted only when there is no Word main part, to name the OpenDocument case in the
    // refusal.
    auto mime = part_text(package, "mimetype");
    if (!mime.ok()) return base::Err<DocxError>{mime.error()};
    if (*mime && (*mime)->starts_with("application/vnd.oasis.opendocument")) {
      // A prefix test, so longer types such as that of an OpenDocument text template count as text
      // too.
      const bool text = (*mime)->starts_with("application/vnd.oasis.opendocument.text");
      return refuse(std::string(text ? "Шаблон — документ OpenDocument (.odt)" : "Шаблон — файл OpenDocument") +
                    ", а не документ Word." + std::string(kSaveAsDocx));
    }
    return refuse("Шаблон — не документ Word: в нём нет основной части документа Word." + std::string(kSaveAsDocx));
  }
  auto types = part_text(package, "[Content_Types].xml");
  if (!types.ok()) return base::Err<DocxError>{types.error()};
  // Without [Content_Types].xml the type stays empty and is refused below.
  const std::string type = *types ? content_type(**types, *main) : std::string();
  if (type == kMacroDocumentType || type == kMacroTemplateType) {
    return refuse("Шаблон — документ Word с макросами (.docm или .dotm): такие шаблоны не поддерживаются." +
                  std::string(kSaveAsDocx));
  }
  if (type != kDocumentMainType && type != kTemplateMainType) {
    return refuse("Шаблон — не документ Word: его основная часть «" + *main + "» не документ Word." +
                  std::string(kSaveAsDocx));
  }
  // The content types can declare a part that the archive does not hold, so its presence is
  // checked separately.
  if (!find_part(package, *main)) {
    return refuse("Шаблон повреждён: в нём нет основной части документа «" + *main + "»." + std::string(kSaveAsDocx));
  }
  return type == kDocumentMainType ? WordKind::kDocument : WordKind::kTemplate;
}

base::Result<void, DocxError> make_document(zip::Package& package) {
  auto types = part_text(package, "[Content_Types].xml");
  if (!types.ok()) return base::Err<DocxError>{types.error()};
  // A plain document leaves here without any change to the package.
  if (!*types || !contains(**types, kTemplateMainType)) return {};
  std::string text = std::move(**types);
  // Replaces every occurrence, resuming after the text just inserted. Both types have the same
  // length, since "template" and "document" are eight letters each. The part is then put back
  // under the name the package already uses, which may differ in case from the literal.
  for (size_t at = text.find(kTemplateMainType); at != std::string::npos;
       at = text.find(kTemplateMainType, at + kDocumentMainType.size())) {
    text.replace(at, kTemplateMainType.size(), kDocumentMainType);
  }
  package.put(package.name(*find_part(package, "[Content_Types].xml")), std::move(text));
  return {};
}

}  // namespace docx
