// Texts in the chosen language: catalogue lookups, plural forms, format fields, labels that
// follow a switch, and the record of texts a catalogue lacks.
#include <gtest/gtest.h>

#include <string>

#include "engine/tr.h"
#include "engine/translator.h"
#include "engine/ui/text.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using testing::EngineTest;

// Uses the engine's own translator, the one its labels follow, so switching it changes what they
// show.
class TranslationTest : public EngineTest {
 protected:
  Translator& translator() { return engine_.translator(); }
  // Sets the text through SetText, which makes it a source to be looked up, unlike SetRawText.
  Text& Label(const std::string& source) {
    Text& t = world().CreateObject("Label").AddComponent<Text>();
    t.SetText(source);
    return t;
  }
};

TEST_F(TranslationTest, ALabelShowsItsTextInTheCurrentLanguageAndFollowsEverySwitch) {
  Text& word = Label("Red");
  EXPECT_EQ(word.text(), "Red");
  ASSERT_TRUE(translator().Use("de"));
  EXPECT_EQ(word.text(), "Rot");
  EXPECT_EQ(word.textInfo().characters.size(), 3u);  // laid out again in the new language
  ASSERT_TRUE(translator().Use("fr"));
  EXPECT_EQ(word.text(), "Rouge");
  // The source stays as it was set, so a later switch translates from it and not from the French
  // word on show.
  EXPECT_EQ(word.sourceText(), "Red");
  ASSERT_TRUE(translator().Use("en"));
  EXPECT_EQ(word.text(), "Red");
}

TEST_F(TranslationTest, AComposedTextIsComposedAgainAfterASwitch) {
  Text& line = world().CreateObject("Version").AddComponent<Text>();
  int composed = 0;
  // The label keeps the function and calls it again after a switch, so the counter it captures by
  // reference has to stay alive that long.
  line.SetComposedText([&composed] {
    ++composed;
    return TrFormat("Version: {version}", fmt::arg("version", "1.2.3"));
  });
  EXPECT_EQ(line.text(), "Version: 1.2.3");
  ASSERT_TRUE(translator().Use("fr"));
  EXPECT_EQ(line.text(), "Version : 1.2.3");
  // Reading again in the same language must reuse the composed text; the count below would be 3
  // otherwise.
  EXPECT_EQ(line.text(), "Version : 1.2.3");
  EXPECT_EQ(composed, 2);  // once when set, once after the switch
  // Replaces the composing function, so the next switch neither changes the text nor raises the
  // count.
  line.SetRawText("plain");
  ASSERT_TRUE(translator().Use("de"));
  EXPECT_EQ(line.text(), "plain");
  EXPECT_EQ(composed, 2);
}

TEST_F(TranslationTest, RawTextsAndFiguresAreNeverLookedUp) {
  ASSERT_TRUE(translator().Use("de"));
  Text& name = world().CreateObject("Name").AddComponent<Text>();
  name.SetRawText("Red");  // a player may well be called that
  // Goes through SetText like any source, yet must not be recorded as missing: a figure has
  // nothing to translate.
  Text& figure = Label("12.50");
  EXPECT_EQ(name.text(), "Red");
  EXPECT_EQ(figure.text(), "12.50");
  EXPECT_TRUE(translator().missed().empty());
}

TEST_F(TranslationTest, CountTextsTakeEachLanguagesPluralRule) {
  // Both source forms are the same string, so English reads "1 Questions" for one as well. In the
  // other languages the count still picks between the catalogue's forms.
  const std::string one = "NOTE: Shuffle Colors After Every {count} Questions.";
  const std::string many = "NOTE: Shuffle Colors After Every {count} Questions.";
  // The count goes in twice, once to pick the form and once to fill the field. A form may leave
  // the field out, as the German singular does.
  auto shown = [&](long n) { return TrPluralFormat(one, many, n, fmt::arg("count", n)); };
  // French counts 0 and 1 as singular, German only 1.
  struct Case {
    const char* language;
    long count;
    const char* expected;
  };
  for (const Case& c : {
           Case{"en", 1, "NOTE: Shuffle Colors After Every 1 Questions."},
           Case{"en", 0, "NOTE: Shuffle Colors After Every 0 Questions."},
           Case{"fr", 0, "NOTE : couleurs mélangées toutes les 0 question."},
           Case{"fr", 1, "NOTE : couleurs mélangées toutes les 1 question."},
           Case{"fr", 2, "NOTE : couleurs mélangées toutes les 2 questions."},
           Case{"de", 0, "HINWEIS: Farben mischen alle 0 Fragen."},
           Case{"de", 1, "HINWEIS: Farben mischen nach jeder Frage."},
           Case{"de", 12, "HINWEIS: Farben mischen alle 12 Fragen."},
       }) {
    ASSERT_TRUE(translator().Use(c.language));
    EXPECT_EQ(shown(c.count), c.expected) << c.language << " " << c.count;
  }
}

TEST_F(TranslationTest, FirstPlaceTakesItsOwnFormWhereTheLanguageHasOne) {
  ASSERT_TRUE(translator().Use("fr"));
  auto rank = [](long n) { return TrPluralFormat("{rank}st", "{rank}st", n, fmt::arg("rank", n)); };
  EXPECT_EQ(rank(1), "1er");
  // Only 0 and 1 count as singular in French, so 21 takes the second form although it ends in 1.
  EXPECT_EQ(rank(21), "21e");
}

// Works on a translator of its own that reads a small test catalogue, so the entries, gaps and
// plural rule are fixed by the tests. The engine's labels do not follow it.
class FixtureCatalogueTest : public TranslationTest {
 protected:
  Translator fixture_{TINTRIX_TEST_CATALOGUE_DIR};
};

TEST_F(FixtureCatalogueTest, ThreePluralFormsArePickedByTheCatalogueRule) {
  ASSERT_TRUE(fixture_.Use("xx"));
  // 11 ends in 1 like 21 but takes another form, so the last digit alone does not decide. The
  // field stays unfilled because TranslatePlural only picks the form.
  for (auto [n, expected] : {std::pair{1L, "one:{count}"},
                             {3L, "few:{count}"},
                             {11L, "many:{count}"},
                             {21L, "one:{count}"},
                             {25L, "many:{count}"}}) {
    EXPECT_STREQ(fixture_.TranslatePlural("{count} life left", "{count} lives left", n), expected)
        << n;
  }
}

TEST_F(FixtureCatalogueTest, MissingTextsAreRecordedOnlyOutsideEnglish) {
  EXPECT_STREQ(fixture_.Translate("Blue"), "Blue");
  EXPECT_TRUE(fixture_.missed().empty());
  ASSERT_TRUE(fixture_.Use("xx"));
  EXPECT_STREQ(fixture_.Translate("Red"), "Krasny");
  EXPECT_STREQ(fixture_.Translate("Blue"), "Blue");
  // Without an entry the English rule picks the form, here the plural for 2, while the record
  // below holds the singular, which stands for the pair.
  EXPECT_STREQ(fixture_.TranslatePlural("{count} point", "{count} points", 2), "{count} points");
  EXPECT_EQ(fixture_.missed(), (std::set<std::string>{"Blue", "{count} point"}));
}

TEST_F(FixtureCatalogueTest, AnUnknownLanguageFallsBackToEnglish) {
  ASSERT_TRUE(fixture_.Use("xx"));
  const unsigned before = fixture_.version();
  // Use reports failure but still changes the language. The version must change with it, so that a
  // text kept from the old language can be told to be stale.
  EXPECT_FALSE(fixture_.Use("zz"));
  EXPECT_EQ(fixture_.language(), "en");
  EXPECT_NE(fixture_.version(), before);
  EXPECT_STREQ(fixture_.Translate("Red"), "Red");
}

TEST(FormatTranslated, ATranslationWithWrongFieldsShowsTheEnglishInstead) {
  Translator fixture{TINTRIX_TEST_CATALOGUE_DIR};
  ASSERT_TRUE(fixture.Use("xx"));
  const std::string source = "Exact time {time} s";
  // The source is passed beside the translation because it is what gets formatted when the
  // translation's fields do not fit the arguments.
  EXPECT_EQ(FormatTranslated(fixture.Translate(source), source,
                             fmt::make_format_args(fmt::arg("time", "94.66"))),
            "Exact time 94.66 s");
}

}  // namespace
}  // namespace engine
