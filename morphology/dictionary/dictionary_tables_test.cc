/*
 * Starts each test from a small valid data set held as four texts, edits it where needed, and
 * loads the result. A table of broken variants checks the exact path and the reason or kind of
 * error and, where a case holds two faults, which one is reported first. A second table holds
 * unusual but valid variants that must load. The last two tests compare the sources: in memory the
 * gramtab name in meta.json shapes just the error path, while in a folder the names are those of
 * real files.
 */
#include "morphology/dictionary/dictionary_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace morph {
namespace {

// A small valid data set, one meta pair per line so that a case can change
// one line.
struct Files {
  // Kept consistent with the tables below: 3 tags, 3 suffixes, and 3 paradigm prefixes with 3
  // prediction lengths. Changing one of these counts alone makes the valid load fail.
  // paradigms_length and words_dawg_length are not compared with a block by this loader.
  std::string meta = R"([
["language_code", "ru"],
["format_version", "2.4"],
["compiler_version", "1.0"],
["compiled_at", "1970-01-01T00:00:00"],
["source", "opencorpora.org"],
["source_version", "0.92"],
["source_revision", "417260"],
["source_lexemes_count", 2],
["source_links_count", 0],
["gramtab_length", 3],
["gramtab_formats", {"opencorpora-ext": "x/y.json", "opencorpora-int": "gramtab-opencorpora-int.json"}],
["paradigms_length", 1],
["suffixes_length", 3],
["words_dawg_length", 5],
["compile_options", {"min_ending_freq": 2, "min_paradigm_popularity": 3, "max_suffix_length": 5, "paradigm_prefixes": ["", "по", "наи"]}],
["prediction_suffixes_dawg_lengths", [4, 1, 0]]
]
)";
  // "masc" names the parent "ms-f", which comes two lines later, and "ms-f" and "Ms-f", like
  // "ANim" and "anim", differ in case alone. The valid set thus already needs parents checked
  // after all names are known, and names compared byte for byte.
  std::string grammemes = R"([
["POST", "", "ЧР", "часть речи"],
["NOUN", "POST", "СУЩ", "имя существительное"],
["ANim", "", "Од-неод", ""],
["anim", "ANim", "од", ""],
["masc", "ms-f", "мр", ""],
["GNdr", "", "хр", ""],
["ms-f", "GNdr", "мж", ""],
["Ms-f", "", "ор", ""],
["sing", "", "ед", ""],
["nomn", "", "им", ""],
["gent", "", "рд", ""],
["Name", "", "имя", ""]
]
)";
  std::string gramtab = R"(["NOUN,anim,masc,Name sing,nomn", "NOUN,anim,masc,Name sing,gent", "NOUN"])";
  std::string suffixes = R"(["", "а", "у"])";

  // The views borrow the strings of this object, so it must outlive them, and edits must come
  // before the call rather than after.
  DictionaryData data() const { return {meta, grammemes, gramtab, suffixes, "", "", std::nullopt}; }
};

// Replaces the one line of `text` that contains `needle` with `line`.
void set_line(std::string& text, const std::string& needle, const std::string& line) {
  std::size_t at = text.find(needle);
  // A needle that no longer occurs in the valid set fails the test. The assertion leaves this
  // helper, not the test that called it.
  ASSERT_NE(at, std::string::npos) << needle;
  // In the first line rfind finds no line feed, and npos + 1 wraps to 0, the start of the text.
  std::size_t begin = text.rfind('\n', at) + 1;
  // The line feed itself is kept. For a last line without one, `end` is npos and replace() stops
  // at the end of the text.
  std::size_t end = text.find('\n', at);
  text.replace(begin, end - begin, line);
}

void replace(std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

TEST(DictionaryTablesTest, LoadsValidTables) {
  Files files;
  auto tables = DictionaryTables::from_data(files.data());
  ASSERT_TRUE(tables.ok()) << tables.error();
  EXPECT_EQ(tables->metadata.format_version, "2.4");
  EXPECT_EQ(tables->metadata.compiler_version, "1.0");
  EXPECT_EQ(tables->metadata.gramtab_formats.at("opencorpora-int"), "gramtab-opencorpora-int.json");
  EXPECT_EQ(tables->metadata.compile_options.paradigm_prefixes, (std::vector<std::string>{"", "по", "наи"}));
  EXPECT_EQ(tables->metadata.prediction_suffixes_dawg_lengths, (std::vector<std::uint64_t>{4, 1, 0}));
  EXPECT_EQ(tables->metadata.words_dawg_length, 5u);
  ASSERT_EQ(tables->grammemes.size(), 12u);
  EXPECT_EQ(tables->grammemes[1], (Grammeme{"NOUN", "POST", "СУЩ", "имя существительное"}));
  ASSERT_EQ(tables->tags.size(), 3u);
  // Commas and the space both separate: the written tag is "NOUN,anim,masc,Name sing,gent".
  EXPECT_EQ(tables->tags[1], Tag("NOUN", {"anim", "masc", "Name", "sing", "gent"}));
  EXPECT_EQ(tables->tags[2].to_string(), "NOUN");
  EXPECT_EQ(tables->suffixes, (std::vector<std::string>{"", "а", "у"}));
}

struct InvalidCase {
  const char* name;
  std::function<void(Files&)> change;
  std::string path;            // file name below "<memory>"
  std::optional<ValidationError> reason;  // nothing: a ParseError
  std::string message_part = "";     // for a ParseError, a part of its text
};

TEST(DictionaryTablesTest, EachRuleFailsWithItsErrorAndPath) {
  const std::string meta = "meta.json", grammemes = "grammemes.json", gramtab = "gramtab-opencorpora-int.json",
                    suffixes = "suffixes.json";
  using VE = ValidationError;
  const std::vector<InvalidCase> cases = {
      {"meta not JSON", [](Files& f) { f.meta = "[[\"language_code\", \"ru\"]"; }, meta, {}},
      {"meta text after the array", [](Files& f) { f.meta += "x"; }, meta, {}},
      {"meta pair of three", [](Files& f) { set_line(f.meta, "\"source\",", R"(["source", "a", "b"],)"); }, meta, {}},
      {"repeated key with an equal value",
       [](Files& f) { replace(f.meta, "[\n", "[\n[\"source_version\", \"0.92\"],\n"); }, meta,
       VE::DuplicateMetadataKey{"source_version"}},
      {"missing key", [](Files& f) { set_line(f.meta, "words_dawg_length", R"(["x", 1],)"); }, meta, {},
       "words_dawg_length"},
      {"first missing key in table order",
       [](Files& f) {
         // Both keys are replaced by unknown ones, which are allowed, so two keys are missing; the
         // message has to name "source".
         set_line(f.meta, "words_dawg_length", R"(["x", 1],)");
         set_line(f.meta, "\"source\",", R"(["y", 1],)");
       },
       meta, {}, "\"source\""},
      {"wrong type before a missing key",
       [](Files& f) {
         // "source" is missing and stood earlier in the file, yet the negative suffixes_length has
         // to be reported: a wrong type comes before an absent key.
         set_line(f.meta, "\"source\",", R"(["y", 1],)");
         set_line(f.meta, "suffixes_length", R"(["suffixes_length", -3],)");
       },
       meta, {}, "suffixes_length"},
      {"missing compile option",
       [](Files& f) { replace(f.meta, R"("max_suffix_length": 5, )", ""); }, meta, {}, "max_suffix_length"},
      {"count written as a real", [](Files& f) { set_line(f.meta, "gramtab_length", R"(["gramtab_length", 3.0],)"); },
       meta, {}, "gramtab_length"},
      {"format 2.40", [](Files& f) { set_line(f.meta, "format_version", R"(["format_version", "2.40"],)"); }, meta,
       VE::UnsupportedFormat{"2.40", "2.4"}},
      {"format with a trailing blank",
       [](Files& f) { set_line(f.meta, "format_version", R"(["format_version", "2.4 "],)"); }, meta,
       VE::UnsupportedFormat{"2.4 ", "2.4"}},
      {"language", [](Files& f) { set_line(f.meta, "language_code", R"(["language_code", "uk"],)"); }, meta,
       VE::UnsupportedLanguage{"uk", "ru"}},
      {"empty prefixes with empty lengths",
       [](Files& f) {
         // Both lists are emptied so that their lengths agree at 0; just the check for empty
         // prefixes can refuse this.
         replace(f.meta, R"(["", "по", "наи"])", "[]");
         replace(f.meta, "[4, 1, 0]", "[]");
       },
       meta, VE::EmptyParadigmPrefixes{}},
      {"three prefixes, two lengths, no gramtab entry",
       [](Files& f) {
         // Two faults at once: the lengths are compared before the gramtab name is looked up, so 3
         // against 2 is reported and not the missing table.
         replace(f.meta, "[4, 1, 0]", "[4, 1]");
         replace(f.meta, R"("opencorpora-int")", R"("opencorpora-x")");
       },
       meta, VE::LengthMismatch{3, 2}},
      {"no gramtab entry", [](Files& f) { replace(f.meta, R"("opencorpora-int")", R"("opencorpora-x")"); }, meta,
       VE::MissingTable{"opencorpora-int"}},
      {"gramtab name with a folder", [](Files& f) { replace(f.meta, "gramtab-opencorpora-int.json", "a/g.json"); },
       meta, VE::InvalidTableFilename{"a/g.json"}},
      {"gramtab name ..", [](Files& f) { replace(f.meta, "gramtab-opencorpora-int.json", ".."); }, meta,
       VE::InvalidTableFilename{".."}},
      {"gramtab name .", [](Files& f) { replace(f.meta, "gramtab-opencorpora-int.json", "."); }, meta,
       VE::InvalidTableFilename{"."}},
      {"gramtab name empty", [](Files& f) { replace(f.meta, "gramtab-opencorpora-int.json", ""); }, meta,
       VE::InvalidTableFilename{""}},
      {"gramtab name absolute", [](Files& f) { replace(f.meta, "gramtab-opencorpora-int.json", "/g.json"); }, meta,
       VE::InvalidTableFilename{"/g.json"}},
      {"grammeme of three texts", [](Files& f) { set_line(f.grammemes, "\"sing\"", R"(["sing", "", "ед"],)"); },
       grammemes, {}},
      {"empty grammeme name", [](Files& f) { set_line(f.grammemes, "\"sing\"", R"(["", "", "ед", ""],)"); },
       grammemes, VE::EmptyGrammemeName{}},
      {"repeated grammeme", [](Files& f) { set_line(f.grammemes, "\"sing\"", R"(["anim", "", "ед", ""],)"); },
       grammemes, VE::DuplicateGrammemeName{"anim"}},
      {"repeat reported before an unknown parent",
       [](Files& f) {
         // The unknown parent stands earlier in the file than the repeated name, but names are
         // checked in a full pass before parents, so the repeat wins.
         set_line(f.grammemes, "\"NOUN\"", R"(["NOUN", "XYZ", "", ""],)");
         set_line(f.grammemes, "\"sing\"", R"(["anim", "", "ед", ""],)");
       },
       grammemes, VE::DuplicateGrammemeName{"anim"}},
      {"unknown parent", [](Files& f) { set_line(f.grammemes, "\"NOUN\"", R"(["NOUN", "XYZ", "", ""],)"); },
       grammemes, VE::UnknownParent{"NOUN", "XYZ"}},
      {"parent differing in case",
       [](Files& f) { set_line(f.grammemes, "\"NOUN\"", R"(["NOUN", "post", "", ""],)"); }, grammemes,
       VE::UnknownParent{"NOUN", "post"}},
      {"gramtab one short", [](Files& f) { replace(f.gramtab, R"(, "NOUN"])", "]"); }, gramtab,
       VE::LengthMismatch{3, 2}},
      {"empty tag", [](Files& f) { replace(f.gramtab, R"("NOUN"])", R"(""])"); }, gramtab,
       VE::UnknownGrammeme{"", 2}},
      {"two commas in a row", [](Files& f) { replace(f.gramtab, R"("NOUN"])", R"("NOUN,,anim"])"); }, gramtab,
       VE::UnknownGrammeme{"", 2}},
      {"unknown part of speech before unknown grammeme",
       [](Files& f) { replace(f.gramtab, "NOUN,anim,masc,Name sing,nomn", "VERB,anim,zzzz"); }, gramtab,
       VE::UnknownGrammeme{"VERB", 0}},
      {"unknown grammemes reported in byte order",
       [](Files& f) { replace(f.gramtab, "NOUN,anim,masc,Name sing,gent", "NOUN,zeta,alfa"); }, gramtab,
       VE::UnknownGrammeme{"alfa", 1}},
      {"grammeme differing in case", [](Files& f) { replace(f.gramtab, R"("NOUN"])", R"("NOUN,MASC"])"); }, gramtab,
       VE::UnknownGrammeme{"MASC", 2}},
      {"gramtab not texts", [](Files& f) { replace(f.gramtab, R"("NOUN"])", "7]"); }, gramtab, {}},
      {"suffixes one too many", [](Files& f) { replace(f.suffixes, "]", ", \"ы\"]"); }, suffixes,
       VE::LengthMismatch{3, 4}},
      {"suffixes an object", [](Files& f) { f.suffixes = "{}"; }, suffixes, {}},
  };
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.name);
    Files files;
    c.change(files);
    auto tables = DictionaryTables::from_data(files.data());
    ASSERT_FALSE(tables.ok());
    const DictionaryError& error = tables.error();
    EXPECT_EQ(error.path(), std::filesystem::path("<memory>") / c.path) << error;
    if (c.reason) {
      EXPECT_EQ(error, DictionaryError::invalid(error.path(), *c.reason)) << error;
    } else {
      const auto* parse = error.get_if<DictionaryError::ParseError>();
      ASSERT_NE(parse, nullptr) << error;
      // An empty message_part is found in every text, so those cases check just that the error is
      // a ParseError.
      EXPECT_NE(parse->source.find(c.message_part), std::string::npos) << error;
    }
  }
}

TEST(DictionaryTablesTest, AcceptsWhatTheRulesAllow) {
  // Each input lies close to one that is refused, so a check made too strict shows up here: "NOUN"
  // repeated among the grammemes passes, for example, while a repeated metadata key does not.
  const std::vector<std::pair<const char*, std::function<void(Files&)>>> cases = {
      {"unknown meta key", [](Files& f) { replace(f.meta, "[\n", "[\n[\"extra\", {\"any\": [1]}],\n"); }},
      {"white space after the JSON", [](Files& f) { f.suffixes += " \t\r\n"; }},
      {"part of speech among the grammemes", [](Files& f) { replace(f.gramtab, R"("NOUN"])", R"("NOUN,anim NOUN"])"); }},
      {"parent later than its child and two codes differing in case",
       [](Files& f) { replace(f.gramtab, R"("NOUN"])", R"("NOUN,ms-f,Ms-f"])"); }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    Files files;
    change(files);
    auto tables = DictionaryTables::from_data(files.data());
    EXPECT_TRUE(tables.ok()) << tables.error();
  }
}

TEST(DictionaryTablesTest, MemorySourceReadsTheGramtabBlockUnderAnyValidName) {
  Files files;
  replace(files.meta, "gramtab-opencorpora-int.json", "other.json");
  EXPECT_TRUE(DictionaryTables::from_data(files.data()).ok());
  // Leaves 2 tags where 3 are declared. The forced error shows that the path is built from the
  // name in meta.json, although the block itself is the same member as before.
  replace(files.gramtab, R"(, "NOUN"])", "]");
  auto tables = DictionaryTables::from_data(files.data());
  ASSERT_FALSE(tables.ok());
  EXPECT_EQ(tables.error().path(), std::filesystem::path("<memory>/other.json"));
}

TEST(DictionaryTablesTest, DirectorySourceReadsFilesAndReportsMissingOnes) {
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "dictionary_tables_test";
  // Clears what an earlier run may have left: a failed assertion returns before the removal at the
  // end.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Files files;
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the next load.
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; };
  write("meta.json", files.meta);
  write("grammemes.json", files.grammemes);
  write("gramtab-opencorpora-int.json", files.gramtab);

  // suffixes.json is the last table read, so the three files present must load and pass their
  // checks before its absence is reported.
  auto missing = DictionaryTables::load_from(Source::directory(dir));
  ASSERT_FALSE(missing.ok());
  const auto* io = missing.error().get_if<DictionaryError::IoError>();
  ASSERT_NE(io, nullptr) << missing.error();
  EXPECT_EQ(io->path, dir / "suffixes.json");
  // Compared through the portable error condition, so the system's own code number does not
  // matter.
  EXPECT_EQ(io->source, std::errc::no_such_file_or_directory);

  write("suffixes.json", files.suffixes);
  // The same folder now loads, with no word graph or paradigm file in it, since this loader reads
  // the four JSON tables alone.
  auto tables = DictionaryTables::load_from(Source::directory(dir));
  ASSERT_TRUE(tables.ok()) << tables.error();
  EXPECT_EQ(tables->tags.size(), 3u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace morph
