/*
 * Runs the lexicon reader on XML held in memory and on a path that does not exist. One well-formed
 * document checks what is kept and what is skipped; a table of broken ones checks that each is
 * refused with a fitting message.
 */
#include "tools/dictc/lexicon.h"

#include <gtest/gtest.h>

namespace dictc {
namespace {

// The document mixes elements with content and self-closed ones, since the reader sends end events
// only for the former.
TEST(LexiconTest, ReadsLemmataAndSkipsOtherSections) {
  auto lexicon = read_lexicon_text(R"(<?xml version="1.0" encoding="utf-8"?>
<dictionary version="0.92" revision="417260">
<grammemes><grammeme parent=""><name>POST</name><alias>ЧР</alias></grammeme></grammemes>
<lemmata>
<lemma id="1" rev="1"><l t="ёж"><g v="NOUN"/><g v="anim"/></l><f t="ёж"><g v="sing"/><g v="nomn"/></f><f t="Ежа &amp; co"/></lemma>
<lemma id="2" rev="2"><l t="и"/><f t="и"><g v="CONJ"/></f></lemma>
</lemmata>
<link_types><type id="1">ADJF-ADJS</type></link_types>
<links><link id="1" from="1" to="2" type="1"/><link id="2" from="2" to="1" type="1"/></links>
</dictionary>)");
  ASSERT_TRUE(lexicon.ok()) << lexicon.error();
  EXPECT_EQ(lexicon->version, "0.92");
  EXPECT_EQ(lexicon->revision, "417260");
  // Only <link> elements count; the <type> element does not.
  EXPECT_EQ(lexicon->links_count, 2u);
  ASSERT_EQ(lexicon->lemmata.size(), 2u);
  const Lemma& first = lexicon->lemmata[0];
  EXPECT_EQ(first.id, "1");
  EXPECT_EQ(first.grammemes, (std::vector<std::string>{"NOUN", "anim"}));
  ASSERT_EQ(first.forms.size(), 2u);
  EXPECT_EQ(first.forms[0].text, "ёж");
  EXPECT_EQ(first.forms[0].grammemes, (std::vector<std::string>{"sing", "nomn"}));
  // The entity in the attribute arrives decoded.
  EXPECT_EQ(first.forms[1].text, "Ежа & co");
  EXPECT_TRUE(first.forms[1].grammemes.empty());
  // The second lemma's <l> is self-closed, so the grammeme that follows must go to the form and
  // not to the lemma.
  EXPECT_TRUE(lexicon->lemmata[1].grammemes.empty());
  EXPECT_EQ(lexicon->lemmata[1].forms[0].grammemes, (std::vector<std::string>{"CONJ"}));
}

// An empty text fails in the parser before the root check is reached, hence "malformed", whereas
// <other/> parses well and fails only for want of the root element.
TEST(LexiconTest, RefusesBrokenInput) {
  const struct {
    const char* name;
    const char* xml;
    const char* message_part;
  } cases[] = {
      {"not well-formed", "<dictionary><lemmata><lemma id=\"1\"></lemmata></dictionary>", "malformed XML"},
      {"no root", "", "malformed"},
      {"other root", "<other/>", "no <dictionary>"},
      {"lemma without forms", "<dictionary><lemmata><lemma id=\"7\"><l t=\"x\"/></lemma></lemmata></dictionary>",
       "lemma 7 has no forms"},
      {"form without text",
       "<dictionary><lemmata><lemma id=\"8\"><l t=\"x\"/><f><g v=\"NOUN\"/></f></lemma></lemmata></dictionary>",
       "has no text"},
      {"grammeme without code",
       "<dictionary><lemmata><lemma id=\"9\"><l t=\"x\"><g/></l><f t=\"x\"/></lemma></lemmata></dictionary>",
       "has no code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lexicon = read_lexicon_text(c.xml, "lex.xml");
    ASSERT_FALSE(lexicon.ok());
    EXPECT_NE(lexicon.error().find(c.message_part), std::string::npos) << lexicon.error();
    // Searching backwards from position 0 can match only there, so this demands that the message
    // begin with the given name.
    EXPECT_EQ(lexicon.error().rfind("lex.xml", 0), 0u) << lexicon.error();
  }
}

// The message must name the path, so that a user can tell which file failed.
TEST(LexiconTest, MissingFileIsAnError) {
  auto lexicon = read_lexicon_file("/nonexistent/lexicon.xml");
  ASSERT_FALSE(lexicon.ok());
  EXPECT_NE(lexicon.error().find("/nonexistent/lexicon.xml"), std::string::npos);
}

}  // namespace
}  // namespace dictc
