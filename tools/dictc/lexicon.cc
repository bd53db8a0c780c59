/*
 * Streams XML nodes from libxml2 and builds the lexicon as they pass. The run loop hands start
 * tags to element() and end tags to end_element(); between them a lemma under construction
 * collects forms, and a target pointer says which list the next grammeme joins. A finished lemma
 * is moved into the lexicon. The handlers return an empty text to go on or a reason to stop, to
 * which the loop adds name and line.
 */
#include "tools/dictc/lexicon.h"

#include <libxml/xmlreader.h>

#include <memory>
#include <optional>

namespace dictc {
namespace {

struct ReaderDeleter {
  void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderDeleter>;

// A null string becomes an empty view. The bytes stay with the reader, so a caller that moves the
// reader on must copy them first.
std::string_view as_view(const xmlChar* s) {
  return s == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(s));
}

// Reads the attribute in place (no copy by the library) and moves the
// reader back onto the element.
std::optional<std::string> attribute(xmlTextReader* r, const char* name) {
  // A missing attribute gives nullopt, one present but empty gives an empty text. When nothing is
  // found the reader has not left the element.
  if (xmlTextReaderMoveToAttribute(r, reinterpret_cast<const xmlChar*>(name)) != 1) return std::nullopt;
  std::optional<std::string> out(std::string(as_view(xmlTextReaderConstValue(r))));
  xmlTextReaderMoveToElement(r);
  return out;
}

// Good for one run: run() moves the lexicon out, and the reader's error handler keeps a pointer to
// this object.
class LexiconParser {
 public:
  LexiconParser(Reader reader, std::string name) : reader_(std::move(reader)), name_(std::move(name)) {}

  base::Result<Lexicon> run() {
    // libxml2 reports details through its global error handler; keep them
    // quiet and report the position ourselves.
    xmlTextReaderSetErrorHandler(reader_.get(), &LexiconParser::on_error, this);
    int status;
    // The read gives 1 for a node, 0 at the end of the document and a negative value on failure.
    while ((status = xmlTextReaderRead(reader_.get())) == 1) {
      if (!error_.empty()) break;
      if (xmlTextReaderNodeType(reader_.get()) == XML_READER_TYPE_ELEMENT) {
        if (auto err = element(); !err.empty()) return base::Error(where() + err);
      } else if (xmlTextReaderNodeType(reader_.get()) == XML_READER_TYPE_END_ELEMENT) {
        if (auto err = end_element(); !err.empty()) return base::Error(where() + err);
      }
    }
    // Checked before the root element, so an input that breaks off early is reported as malformed
    // and not as lacking <dictionary>.
    if (status != 0 || !error_.empty()) {
      return base::Error(name_ + ": malformed XML" + (error_.empty() ? std::string() : ": " + error_));
    }
    if (!seen_root_) return base::Error(name_ + ": no <dictionary> element");
    return std::move(lexicon_);
  }

 private:
  static void on_error(void* self, const char* msg, xmlParserSeverities severity, xmlTextReaderLocatorPtr loc) {
    auto* parser = static_cast<LexiconParser*>(self);
    if (severity == XML_PARSER_SEVERITY_WARNING || severity == XML_PARSER_SEVERITY_VALIDITY_WARNING) return;
    // Only the first error is kept; later ones do not overwrite it.
    if (!parser->error_.empty()) return;
    std::string text = msg == nullptr ? "error" : msg;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    parser->error_ = "line " + std::to_string(xmlTextReaderLocatorLineNumber(loc)) + ": " + text;
  }

  std::string where() const {
    return name_ + ": line " + std::to_string(xmlTextReaderGetParserLineNumber(reader_.get())) + ": ";
  }

  std::string element() {
    std::string_view tag = as_view(xmlTextReaderConstLocalName(reader_.get()));
    // The reader sends no end event for an element written as <x/>. The branches below therefore
    // do the closing work themselves when `empty` is set: they end the lemma or clear the target.
    bool empty = xmlTextReaderIsEmptyElement(reader_.get()) == 1;
    if (tag == "dictionary") {
      seen_root_ = true;
      lexicon_.version = attribute(reader_.get(), "version").value_or("");
      lexicon_.revision = attribute(reader_.get(), "revision").value_or("");
      lexicon_.source = attribute(reader_.get(), "source").value_or("");
    } else if (tag == "lemma") {
      if (in_lemma_) return "<lemma> inside <lemma>";
      in_lemma_ = true;
      // The previous lemma was moved from, so its members must be reset before reuse.
      lemma_ = Lemma{};
      lemma_.id = attribute(reader_.get(), "id").value_or("");
      seen_l_ = false;
      if (empty) return end_lemma();
    } else if (tag == "l") {
      if (!in_lemma_) return "<l> outside <lemma>";
      if (seen_l_) return "lemma " + lemma_.id + " has two <l> elements";
      seen_l_ = true;
      target_ = &lemma_.grammemes;
      if (empty) target_ = nullptr;
    } else if (tag == "f") {
      if (!in_lemma_) return "<f> outside <lemma>";
      std::optional<std::string> text = attribute(reader_.get(), "t");
      if (!text || text->empty()) return "a form of lemma " + lemma_.id + " has no text";
      lemma_.forms.push_back({std::move(*text), {}});
      // Points into the `forms` vector, which may reallocate when the next form is added; that
      // same branch then sets the pointer anew before any grammeme uses it.
      target_ = &lemma_.forms.back().grammemes;
      if (empty) target_ = nullptr;
    } else if (tag == "g") {
      // Outside a lemma a <g> is passed over without an error.
      if (in_lemma_) {
        if (target_ == nullptr) return "<g> outside <l> and <f> in lemma " + lemma_.id;
        std::optional<std::string> code = attribute(reader_.get(), "v");
        if (!code || code->empty()) return "a grammeme of lemma " + lemma_.id + " has no code";
        target_->push_back(std::move(*code));
      }
    } else if (tag == "link") {
      ++lexicon_.links_count;
    }
    return "";
  }

  std::string end_element() {
    std::string_view tag = as_view(xmlTextReaderConstLocalName(reader_.get()));
    if (tag == "l" || tag == "f") {
      target_ = nullptr;
    } else if (tag == "lemma") {
      return end_lemma();
    }
    return "";
  }

  std::string end_lemma() {
    in_lemma_ = false;
    // Cleared before the lemma is moved away, so that no later grammeme is written through a stale
    // pointer.
    target_ = nullptr;
    if (lemma_.forms.empty()) return "lemma " + lemma_.id + " has no forms";
    lexicon_.lemmata.push_back(std::move(lemma_));
    return "";
  }

  Reader reader_;
  std::string name_;
  std::string error_;
  Lexicon lexicon_;
  Lemma lemma_;
  bool seen_root_ = false;
  bool in_lemma_ = false;
  bool seen_l_ = false;
  // The list that receives the next <g>: the lemma's own inside <l>, the latest form's inside <f>,
  // null elsewhere.
  std::vector<std::string>* target_ = nullptr;
};

}  // namespace

base::Result<Lexicon> read_lexicon_file(const std::string& path) {
  // NONET forbids fetching anything over the network; HUGE lifts the parser's built-in size
  // limits, which a large lexicon could hit.
  Reader reader(xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE));
  if (!reader) return base::Error(path + ": cannot open the lexicon");
  return LexiconParser(std::move(reader), path).run();
}

base::Result<Lexicon> read_lexicon_text(std::string_view xml, std::string_view name) {
  Reader reader(xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_HUGE));
  if (!reader) return base::Error(std::string(name) + ": cannot read the lexicon");
  return LexiconParser(std::move(reader), std::string(name)).run();
}

}  // namespace dictc
