/*
 * Runs the two functions of the header over tables of inputs and expected results. A row is traced
 * by its input, so a failure shows which one broke.
 */
#include "shell/commands/extension_list.h"

#include <gtest/gtest.h>

namespace commands {
namespace {

using List = std::vector<std::string>;

TEST(ExtensionListTest, Cleaning) {
  struct Case {
    List given, want;
  } cases[] = {
      {{".jpg", "  ", "..png", "jpg"}, {"jpg", "png", "jpg"}},
      {{" docx ", "dotx"}, {"docx", "dotx"}},
      {{". png"}, {" png"}},  // the space after the full stops stays
      {{"...", ".", ""}, {}},
      {{"\u00A0.pdf\u2003"}, {"pdf"}},  // Unicode white space
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.given));
    // The whole list is compared, so order and repeats count as well as the texts.
    EXPECT_EQ(extension_refs(c.given), c.want);
  }
}

TEST(ExtensionListTest, DefaultExtension) {
  struct Case {
    std::string path, want;
  } cases[] = {
      {"/home/u/contract", "/home/u/contract.docx"},
      {"/home/u/contract.txt", "/home/u/contract.txt"},
      {"/home/u/contract.", "/home/u/contract."},   // an empty extension is one
      {"/home/u/.hidden", "/home/u/.hidden.docx"},  // a leading full stop is not
      {"/home/u.d/contract", "/home/u.d/contract.docx"},
      {"/home/u/a.b.c", "/home/u/a.b.c"},
      {"contract", "contract.docx"},
      {"/", "/"},
      {"/home/u/..", "/home/u/.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The extension is passed without a full stop, which the function adds itself. Rows whose want
    // equals their path are those it must leave alone, such as "/" and "/home/u/..", which name no
    // file.
    EXPECT_EQ(with_default_extension(c.path, "docx"), c.want);
  }
}

}  // namespace
}  // namespace commands
