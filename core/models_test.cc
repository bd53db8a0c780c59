/*
 * Pins the JSON form of the records and the rule of FieldInfo::is_computed. Turning a record into
 * ordered_json finds its to_json overload, and the result is compared mainly as dumped text, where
 * key names, order and number forms all count. The tables run each case under SCOPED_TRACE, so a
 * failure names its row.
 */
#include "core/models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace models {
namespace {

using nlohmann::ordered_json;

TEST(ModelsTest, RecordsWriteTheirKeysInOrder) {
  // The Cyrillic texts here and in the field show that dump() leaves non-ASCII characters
  // unescaped.
  ClassInfo c{7, "Акт", "d", "/t.docx", "{{_class}}", true};
  FieldInfo f{3, "inn", "ИНН", "text", "", false, "", "none", "", {"a", "b"}};
  // The counters differ from one another, so two swapped members would show.
  ScanSummary s{1, 2, 3, 4, 5, 6, "p", 7, {"x"}};
  UpdateInfo u{"1.0.0.9", "https://u", "n", false, "ab"};
  AppInfo a{"1.0.0.8", "Blanko", "https://h", "/d"};
  AddinStatus st;
  // The members not set here keep their defaults, so the expected text fixes those too: false, 0
  // and empty strings.
  st.state = "stopped";
  st.port = 8443;
  struct Case {
    const char* name;
    ordered_json value;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"class", c,
       R"({"id":7,"name":"Акт","description":"d","templatePath":"/t.docx",)"
       R"("filenamePattern":"{{_class}}","addToken":true})"},
      {"field", f,
       R"({"id":3,"key":"inn","label":"ИНН","fieldType":"text","defaultValue":"",)"
       R"("required":false,"sourceKey":"","transform":"none","formula":"","options":["a","b"]})"},
      {"scan", s,
       R"({"found":1,"added":2,"skipped":3,"namedFromCatalog":4,"updatedLabels":5,)"
       R"("autoConfigured":6,"pattern":"p","imageCount":7,"names":["x"]})"},
      {"update", u,
       R"({"version":"1.0.0.9","url":"https://u","notes":"n","mandatory":false,"sha256":"ab"})"},
      {"app", a,
       R"({"version":"1.0.0.8","name":"Blanko","helpUrl":"https://h","dataDir":"/d"})"},
      {"addin", st,
       R"({"state":"stopped","running":false,"port":8443,"url":"","error":"",)"
       R"("manifestInstalled":false,"manifestTarget":"","certExists":false,)"
       R"("certTrusted":false,"certPath":"","folder":"","builtinFields":0,)"
       R"("customFields":0,"customFieldsPath":""})"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.value.dump(), t.want);
  }
}

TEST(ModelsTest, GenerateResultWritesEmptyAndFilledContext) {
  // An empty map must still be written as an object, not left out or null.
  GenerateResult r{"/o/a.docx", "a.docx", {}, {"w1", "w2"}};
  EXPECT_EQ(ordered_json(r).dump(),
            R"({"output":"/o/a.docx","filename":"a.docx","computed":{},"warnings":["w1","w2"]})");
  r.computed = {{"k", "v"}, {"n", "1"}};
  ordered_json j = r;
  EXPECT_EQ(j["computed"], ordered_json::parse(R"({"n":"1","k":"v"})"));
}

TEST(ModelsTest, IsComputed) {
  struct Case {
    const char* type;
    const char* transform;
    const char* source;
    bool want;
  };
  // " none " counts as a transform because just the exact word switches it off, while three spaces
  // or the ideographic space U+3000 are blank. A source of two spaces is blank too, but a no-break
  // space followed by "d" is not.
  const std::vector<Case> cases = {
      {"formula", "", "", true},
      {"computed", "none", "", true},
      {"Formula", "", "", false},
      {"text", "none", "fio", false},
      {"text", " none ", "fio", true},
      {"text", "   ", "fio", false},
      {"text", "date_short", "  ", false},
      {"text", "date_short", "\u00a0d ", true},
      {"text", "\u3000", "d", false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(t.type) + "|" + t.transform + "|" + t.source);
    FieldInfo f;
    f.field_type = t.type;
    f.transform = t.transform;
    f.source_key = t.source;
    EXPECT_EQ(f.is_computed(), t.want);
  }
}

}  // namespace
}  // namespace models
