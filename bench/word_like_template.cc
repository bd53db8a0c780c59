/*
 * Builds the parts of a WordprocessingML package as strings in memory and passes them to
 * write_package, which stores them in list order. The builders nest: run makes one text run,
 * paragraph wraps runs, body joins paragraphs and a table, and document, styles, theme and their
 * neighbours put a root element around their content. The XML depends on nothing but loop counters
 * and constants, so repeated calls yield identical parts. Placeholder names come from key both in
 * the body and in word_like_values, so the values fit the template as long as both sides stop at
 * 30.
 */
#include "bench/word_like_template.h"

#include <string>
#include <utility>
#include <vector>

#include "bench/write_package.h"

namespace bench {
namespace {

// Opens every part. Uses wrap it in std::string first, because two character arrays cannot be
// joined with +.
constexpr char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// The attributes of a root element, without a leading space, so the caller writes one after the
// element's name. The last attribute, mc:Ignorable, refers to the prefix w14, and both mc and w14
// must stay declared in the same list.
constexpr char kNs[] =
    "xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
    "xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\" mc:Ignorable=\"w14\"";
// A prefix only: the caller adds the rest of the content type, such as "styles+xml".
constexpr char kMain[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
// Also a prefix: "styles" added to it gives the type of the relationship to the styles part.
constexpr char kRelType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// body picks from these with i % 8, so the array must keep at least eight entries. The sentence at
// index 3 is also the one that gets cut at a byte offset there; see the split placeholders before
// changing it.
constexpr const char* kSentences[] = {
    "Исполнитель обязуется выполнить работы в сроки, установленные настоящим договором.",
    "Заказчик обязуется принять и оплатить результат работ.",
    "Стороны несут ответственность за неисполнение или ненадлежащее исполнение обязательств.",
    "Все споры разрешаются путём переговоров, а при недостижении согласия — в суде.",
    "Договор вступает в силу с момента подписания.",
    "Изменения и дополнения действительны, если совершены в письменной форме.",
    "Оплата производится безналичным переводом на расчётный счёт.",
    "Настоящий договор составлен в двух экземплярах, имеющих равную юридическую силу.",
};

// Thirty keys: the first ten are split over three runs in the body.
std::string key(int i) { return "pole_" + std::to_string(i); }

// An eight-digit hexadecimal id computed from `i`: "00" and then the low 24 bits of a product. The
// same `i` gives the same id in any part, which is how the settings can list ids that the
// paragraphs carry.
std::string rsid(int i) {
  static const char* kHex = "0123456789ABCDEF";
  std::string s = "00";
  // The unsigned constant makes the product wrap at 32 bits instead of overflowing a signed int.
  // The shifts 20, 16, 12, 8, 4 and 0 pick six digits, highest first: for i = 1 the product is
  // 0x9E3779B1 and the result "003779B1"; for i = 0 it is "00000000".
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(i * 2654435761u >> shift) & 15];
  return s;
}

// The text goes in as it is, without XML escaping, so it must hold no ampersand or less-than sign.
// xml:space="preserve" keeps the spaces at the edges of a run, which matter for text such as "5. "
// or a placeholder cut into pieces.
std::string run(const std::string& text, bool bold = false) {
  return std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") + "<w:t xml:space=\"preserve\">" +
         text + "</w:t></w:r>";
}

// `runs` is finished XML from run, not plain text. The second id is rsid(i + 1), the first id of
// the paragraph numbered next. Without a style the paragraph carries only its alignment.
std::string paragraph(int i, const std::string& runs, const char* style = nullptr) {
  std::string p = "<w:p w:rsidR=\"" + rsid(i) + "\" w:rsidRDefault=\"" + rsid(i + 1) + "\"><w:pPr>";
  // The schema fixes the order inside w:pPr: the style comes before the alignment.
  if (style) p += std::string("<w:pStyle w:val=\"") + style + "\"/>";
  return p + "<w:jc w:val=\"both\"/></w:pPr>" + runs + "</w:p>";
}

// Places the thirty placeholders in order while `placed` holds the next number. The heading takes
// 0. The loop meets i % 8 == 3 at 3, 11, and so on up to 163, which is 21 times, and places 1 to
// 21. The table takes the remaining 22 to 29. Fewer paragraphs would move more keys into the
// table, which has room for twelve.
std::string body() {
  std::string b;
  int placed = 1;  // the heading holds pole_0
  b += paragraph(0, run("ДОГОВОР ПОДРЯДА № ", true) + run("{{ pole_0 }}", true), "Heading1");
  for (int i = 1; i < 165; ++i) {
    const std::string text = kSentences[i % 8];
    // Tested before the multiples of five, so a number that fits both, such as 35, becomes a
    // placeholder paragraph and not a numbered one.
    if (i % 8 == 3 && placed < 30) {
      const std::string k = key(placed);
      if (placed <= 10) {  // split the way Word splits a key after an edit
        // For pole_1 the runs end and start as "{{ pol", bold "e_" and "1 }}, ", so no single run
        // holds the whole key. The cut at 60 counts bytes, not letters. Only the sentence at index
        // 3 gets here, and in UTF-8 its byte 60 falls between two letters, after "пере" in
        // "переговоров". Another sentence or offset could cut a two-byte letter in half and make
        // the XML invalid, and substr throws if the text is shorter than 60 bytes.
        b += paragraph(i, run(text.substr(0, 60) + " {{ " + k.substr(0, 3)) + run(k.substr(3, 2), true) +
                              run(k.substr(5) + " }}, " + text.substr(60)));
      } else {
        // Keys 11 to 21 stay whole in one run and have no spaces inside the braces, unlike the
        // others, so the template covers both spellings.
        b += paragraph(i, run(text + " {{" + k + "}}"));
      }
      ++placed;
    } else if (i % 5 == 0) {
      // The number is ordinary bold text; the paragraph holds no reference to the numbering part.
      b += paragraph(i, run(std::to_string(i) + ". ", true) + run(text), "ListParagraph");
    } else {
      b += paragraph(i, run(text));
    }
  }
  // A table of requisites, with the rest of the placeholders in cells.
  b += "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
       "<w:tblGrid><w:gridCol w:w=\"4672\"/><w:gridCol w:w=\"4673\"/></w:tblGrid>";
  for (int row = 0; row < 12; ++row) {
    b += "<w:tr>";
    for (int col = 0; col < 2; ++col) {
      // `placed` advances only in the second column, so rows 0 to 7 take keys 22 to 29. After
      // that, as in the whole first column, k is -1 and the cell gets the fixed text.
      const int k = placed < 30 && col == 1 ? placed++ : -1;
      b += "<w:tc><w:tcPr><w:tcW w:w=\"4672\" w:type=\"dxa\"/></w:tcPr>" +
           paragraph(300 + row * 2 + col, run(k >= 0 ? "{{ " + key(k) + " }}" : "Реквизит стороны")) +
           "</w:tc>";
    }
    b += "</w:tr>";
  }
  b += "</w:tbl>";
  return b;
}

// The section properties close the body. Their rId8 and rId9 must match the header and footer
// relationships in word/_rels/document.xml.rels.
std::string document() {
  return std::string(kDecl) + "<w:document " + kNs + "><w:body>" + body() +
         "<w:sectPr w:rsidR=\"00B5423C\"><w:headerReference w:type=\"default\" r:id=\"rId8\"/>"
         "<w:footerReference w:type=\"default\" r:id=\"rId9\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
         "<w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" w:left=\"1701\" w:header=\"708\" "
         "w:footer=\"708\" w:gutter=\"0\"/><w:cols w:space=\"708\"/><w:docGrid w:linePitch=\"360\"/>"
         "</w:sectPr></w:body></w:document>";
}

std::string styles() {
  std::string s = std::string(kDecl) + "<w:styles " + kNs +
                  "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
                  "w:eastAsiaTheme=\"minorHAnsi\" w:hAnsiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/>"
                  "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"ru-RU\" w:eastAsia=\"en-US\" "
                  "w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\" "
                  "w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
                  "<w:latentStyles w:defLockedState=\"0\" w:defUIPriority=\"99\" w:defSemiHidden=\"0\" "
                  "w:defUnhideWhenUsed=\"0\" w:defQFormat=\"0\" w:count=\"376\">";
  // Priorities run from 0 to 69 and start again, so entry 75 gets 5.
  for (int i = 0; i < 180; ++i) {
    s += "<w:lsdException w:name=\"Latent Style " + std::to_string(i) +
         "\" w:semiHidden=\"1\" w:uiPriority=\"" + std::to_string(i % 70) + "\" w:unhideWhenUsed=\"1\"/>";
  }
  s += "</w:latentStyles>";
  // Style ids Style0 to Style23 differ only in number, name and rsid; the formatting is the same
  // in each.
  for (int i = 0; i < 24; ++i) {
    s += "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Style" + std::to_string(i) +
         "\"><w:name w:val=\"Стиль " + std::to_string(i) + "\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/>"
         "<w:rsid w:val=\"" + rsid(i) + "\"/><w:pPr><w:spacing w:before=\"240\" w:after=\"60\"/>"
         "<w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>"
         "<w:b/><w:sz w:val=\"28\"/></w:rPr></w:style>";
  }
  return s + "</w:styles>";
}

std::string theme() {
  std::string t = std::string(kDecl) +
                  "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Тема "
                  "Office\"><a:themeElements><a:clrScheme name=\"Office\">";
  // These become element names, in the order the DrawingML schema requires. The loop below has its
  // own bound of 12, which must change together with this list.
  const char* colors[] = {"dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3",
                          "accent4", "accent5", "accent6", "hlink", "folHlink"};
  for (int i = 0; i < 12; ++i) {
    // substr(2) drops the leading "00" of the id and leaves the six digits of an RGB colour: dk1
    // gets "000000", and lt1, from rsid(7), gets "8453D7".
    t += std::string("<a:") + colors[i] + "><a:srgbClr val=\"" + rsid(i * 7).substr(2) + "\"/></a:" +
         colors[i] + ">";
  }
  t += "</a:clrScheme><a:fontScheme name=\"Office\">";
  for (const char* which : {"majorFont", "minorFont"}) {
    t += std::string("<a:") + which + "><a:latin typeface=\"Calibri Light\" panose=\"020F0302020204030204\"/>"
         "<a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
    for (int i = 0; i < 30; ++i) {
      t += "<a:font script=\"Script" + std::to_string(i) + "\" typeface=\"Font Face " + std::to_string(i) + "\"/>";
    }
    t += std::string("</a:") + which + ">";
  }
  t += "</a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>";
  for (int i = 0; i < 6; ++i) {
    t += "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:lumMod "
         "val=\"110000\"/><a:satMod val=\"105000\"/><a:tint val=\"67000\"/></a:schemeClr></a:gs></a:gsLst>"
         "<a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>";
  }
  return t + "</a:fillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

std::string settings() {
  std::string s = std::string(kDecl) + "<w:settings " + kNs +
                  "><w:zoom w:percent=\"100\"/><w:proofState w:spelling=\"clean\" w:grammar=\"clean\"/>"
                  "<w:defaultTabStop w:val=\"708\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>"
                  "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/"
                  "office/word\" w:val=\"15\"/></w:compat><w:rsids>";
  // The ids of paragraphs 0 to 79, computed by the same function that paragraph uses.
  for (int i = 0; i < 80; ++i) s += "<w:rsid w:val=\"" + rsid(i) + "\"/>";
  return s + "</w:rsids><w:themeFontLang w:val=\"ru-RU\"/><w:decimalSymbol w:val=\",\"/>"
             "<w:listSeparator w:val=\";\"/></w:settings>";
}

std::string font_table() {
  std::string f = std::string(kDecl) + "<w:fonts " + kNs + ">";
  // Only the name varies; the classification and signature values are repeated for each font.
  for (const char* name : {"Times New Roman", "Calibri", "Calibri Light", "Arial", "Symbol", "Courier New"}) {
    f += std::string("<w:font w:name=\"") + name + "\"><w:panose1 w:val=\"02020603050405020304\"/>"
         "<w:charset w:val=\"CC\"/><w:family w:val=\"roman\"/><w:pitch w:val=\"variable\"/>"
         "<w:sig w:usb0=\"E0002EFF\" w:usb1=\"C000785B\" w:usb2=\"00000009\" w:usb3=\"00000000\" "
         "w:csb0=\"000001FF\" w:csb1=\"00000000\"/></w:font>";
  }
  return f + "</w:fonts>";
}

std::string numbering() {
  std::string n = std::string(kDecl) + "<w:numbering " + kNs + "><w:abstractNum w:abstractNumId=\"0\">";
  for (int lvl = 0; lvl < 9; ++lvl) {
    const std::string l = std::to_string(lvl);
    // Levels count from 0 but the number pattern counts from 1: level 0 has the text "%1." and an
    // indent of 720, level 8 has "%9." and 6480.
    n += "<w:lvl w:ilvl=\"" + l + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%" +
         std::to_string(lvl + 1) + ".\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
         std::to_string(720 * (lvl + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
  }
  return n + "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
}

// `element` is the local name of the root, "hdr" or "ftr", and is written in both the opening and
// the closing tag.
std::string header_or_footer(const char* element, const std::string& text) {
  return std::string(kDecl) + "<w:" + element + " " + kNs + ">" + paragraph(900, run(text), "Header") +
         "</w:" + element + ">";
}

// `part` starts with a slash, as content types name parts from the package root, while the entry
// names in the ZIP have none.
std::string override_type(const char* part, const std::string& type) {
  return std::string("<Override PartName=\"") + part + "\" ContentType=\"" + type + "\"/>";
}

}  // namespace

// Goes through the same key function as body, so pole_7 gets "значение поля номер 7". The bound
// must follow the one in body, or some placeholders have no value.
docx::ValueMap word_like_values() {
  docx::ValueMap values;
  for (int i = 0; i < 30; ++i) values[key(i)] = "значение поля номер " + std::to_string(i);
  return values;
}

base::Status write_word_like_template(const std::filesystem::path& path) {
  const std::string m = kMain;
  const std::string rel = kRelType;
  // A part under word/ is named in three places that must agree: its content type in the first
  // entry, its relationship, and its own entry. Relationship targets are relative to the folder of
  // the part that owns them, hence "styles.xml" for word/styles.xml.
  const PackageEntries entries = {
      {"[Content_Types].xml",
       std::string(kDecl) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
           override_type("/word/document.xml", m + "document.main+xml") +
           override_type("/word/numbering.xml", m + "numbering+xml") +
           override_type("/word/styles.xml", m + "styles+xml") +
           override_type("/word/settings.xml", m + "settings+xml") +
           override_type("/word/webSettings.xml", m + "webSettings+xml") +
           override_type("/word/header1.xml", m + "header+xml") +
           override_type("/word/footer1.xml", m + "footer+xml") +
           override_type("/word/fontTable.xml", m + "fontTable+xml") +
           override_type("/word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml") +
           override_type("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml") +
           override_type("/docProps/app.xml",
                         "application/vnd.openxmlformats-officedocument.extended-properties+xml") +
           "</Types>"},
      {"_rels/.rels",
       std::string(kDecl) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
      {"word/document.xml", document()},
      {"word/_rels/document.xml.rels",
       std::string(kDecl) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "numbering\" Target=\"numbering.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "settings\" Target=\"settings.xml\"/>"
       "<Relationship Id=\"rId4\" Type=\"" + rel + "webSettings\" Target=\"webSettings.xml\"/>"
       "<Relationship Id=\"rId8\" Type=\"" + rel + "header\" Target=\"header1.xml\"/>"
       "<Relationship Id=\"rId9\" Type=\"" + rel + "footer\" Target=\"footer1.xml\"/>"
       "<Relationship Id=\"rId10\" Type=\"" + rel + "fontTable\" Target=\"fontTable.xml\"/>"
       "<Relationship Id=\"rId11\" Type=\"" + rel + "theme\" Target=\"theme/theme1.xml\"/></Relationships>"},
      {"word/header1.xml", header_or_footer("hdr", "Договор подряда")},
      {"word/footer1.xml", header_or_footer("ftr", "Исполнитель ____________ Заказчик ____________")},
      {"word/numbering.xml", numbering()},
      {"word/styles.xml", styles()},
      {"word/settings.xml", settings()},
      {"word/webSettings.xml",
       std::string(kDecl) + "<w:webSettings " + kNs + "><w:optimizeForBrowser/><w:allowPNG/></w:webSettings>"},
      {"word/fontTable.xml", font_table()},
      {"word/theme/theme1.xml", theme()},
      {"docProps/core.xml",
       std::string(kDecl) + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/"
       "metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Договор</dc:title>"
       "<dc:creator>Бухгалтерия</dc:creator></cp:coreProperties>"},
      {"docProps/app.xml",
       std::string(kDecl) + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
       "extended-properties\"><Template>Normal.dotm</Template><Pages>4</Pages><Application>Microsoft Office "
       "Word</Application></Properties>"},
  };
  return write_package(path, entries);
}

}  // namespace bench
