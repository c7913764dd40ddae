/*
 * Checks the path from the bytes built into the binary to the text a lookup returns, then plural
 * rules, locale matching and locale order on their own. The fixture's tests put a language in
 * force with use_embedded_language, or hand the bytes straight to from_mo. The language in force
 * is shared state that the lookups read, so the fixture resets it after each test; the later
 * suites call plain functions and need no reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/catalogue.hpp"
#include "frame/shell_texts.hpp"
#include "po/embedded_catalogues.hpp"

namespace pelmora {
namespace {

// Each test starts and ends in English, as the app starts.
class Catalogue : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so its language can't leak into the next test.
    void TearDown() override { use_language(english_language, nullptr); }
};

TEST_F(Catalogue, EnglishIsTheTextItselfWithNothingLookedUp) {
    const std::string_view english = "Please Complete";
    // Compares addresses, not characters: English must hand back the very view it was given, not a
    // copy.
    EXPECT_EQ(translated(english).data(), english.data());
    EXPECT_EQ(translated_plural("{count} training day", "{count} training days", 1),
              "{count} training day");
    EXPECT_EQ(translated_plural("{count} training day", "{count} training days", 0),
              "{count} training days");
}

TEST_F(Catalogue, GermanTranslatesScreensShellsAndPlurals) {
    std::string error;
    ASSERT_TRUE(use_embedded_language("de", error)) << error;
    EXPECT_EQ(current_language(), "de");
    EXPECT_EQ(translated("Please Complete"), "Bitte schaffe");
    EXPECT_EQ(text_of(shell_text::cancel), "Abbrechen");
    EXPECT_EQ(fill(shell_text::next_set, {{"set", "2"}, {"sets", "3"}}),
              "Satz 2 von 3 ist als Nächstes dran.");
    EXPECT_EQ(translated_plural("{count} training day", "{count} training days", 1),
              "{count} Trainingstag");
    // 21 ends in 1 but still takes the plural, as German keeps the singular for exactly 1.
    EXPECT_EQ(translated_plural("{count} training day", "{count} training days", 21),
              "{count} Trainingstage");
    // A text with no entry (a number, a date, a name) stays as it is.
    EXPECT_EQ(translated("5/3/2026"), "5/3/2026");
}

TEST_F(Catalogue, EveryBuiltInLanguageReadsWhole) {
    // A language --lang offers must be built in: each has its po/LINGUAS line.
    for (const std::string_view language : translated_languages) {
        const std::string_view bytes = embedded_catalogue(language);
        ASSERT_FALSE(bytes.empty()) << language << " is not in po/LINGUAS";
        std::string error;
        const auto texts = text_catalogue::from_mo(bytes, error);
        ASSERT_TRUE(texts) << language << ": " << error;
        // A catalogue can parse and still hold few texts, so its size is checked too.
        EXPECT_GT(texts->size(), 150u) << language;
    }
}

// Each language's own catalogue, read through its own Plural-Forms header:
// Polish takes three forms, French takes the singular for 0 too.
TEST_F(Catalogue, EachLanguageChoosesItsOwnPluralForm) {
    // The expected forms keep {count}, since translated_plural chooses a form and leaves the
    // filling to fill.
    const struct {
        std::string_view language;
        unsigned long n;
        std::string_view form;
    } cases[] = {
        {"pl", 1, "{count} dzień treningowy"},     {"pl", 3, "{count} dni treningowe"},
        {"pl", 5, "{count} dni treningowych"},     {"pl", 12, "{count} dni treningowych"},
        {"pl", 22, "{count} dni treningowe"},      {"fr", 0, "{count} jour d'entraînement"},
        {"fr", 2, "{count} jours d'entraînement"}, {"pt_BR", 1, "{count} dia de treino"},
        {"nl", 0, "{count} trainingsdagen"},       {"es", 1, "{count} día de entrenamiento"},
        {"it", 7, "{count} giorni di allenamento"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Each case replaces the language of the one before, with no return to English between
        // them.
        ASSERT_TRUE(use_embedded_language(c.language, error)) << error;
        EXPECT_EQ(translated_plural("{count} training day", "{count} training days", c.n), c.form)
            << c.language << " " << c.n;
    }
}

TEST_F(Catalogue, DamagedBytesAreRefusedWithAReason) {
    const std::string whole(embedded_catalogue("de"));
    // In turn: no bytes, no .mo header, a whole 28-byte header with its tables cut short, and a
    // file that loses its second half.
    for (const std::string& bytes :
         {std::string(), std::string("hello, not a catalogue at all"), whole.substr(0, 40),
          whole.substr(0, whole.size() / 2)}) {
        std::string error;
        EXPECT_FALSE(text_catalogue::from_mo(bytes, error)) << bytes.size();
        EXPECT_FALSE(error.empty()) << bytes.size();
    }
}

TEST(PluralRule, ChoosesEachLanguagesForms) {
    // The last two digits decide: 22 gives 22%10 = 2 and 22%100 = 22, so form 1, while 12 and 112
    // give 12%100 = 12, which fails both bounds, so form 2.
    const auto polish = plural_rule::parse(
        "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);");
    ASSERT_TRUE(polish);
    EXPECT_EQ(polish->forms(), 3u);
    const struct {
        unsigned long n;
        std::size_t form;
    } cases[] = {{0, 2}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {11, 2}, {12, 2}, {14, 2},
                 {21, 2}, {22, 1}, {24, 1}, {25, 2}, {112, 2}, {122, 1}, {1001, 2}};
    for (const auto& c : cases) EXPECT_EQ(polish->form_of(c.n), c.form) << c.n;

    // The comparison's own value, 0 or 1, is the form's index, so 0 and 1 share the singular.
    const auto french = plural_rule::parse("nplurals=2; plural=(n > 1);");
    ASSERT_TRUE(french);
    EXPECT_EQ(french->form_of(0), 0u);
    EXPECT_EQ(french->form_of(1), 0u);
    EXPECT_EQ(french->form_of(2), 1u);
}

// Bad syntax is not the only ground: plural=n would reach index 2 with just two forms, n % 0 has
// no value, and nplurals=0 leaves no form to choose.
TEST(PluralRule, RefusesAHeaderThatIsNoRule) {
    for (const char* header : {"", "nplurals=2;", "nplurals=2; plural=n +;",
                               "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n;",
                               "nplurals=2; plural=n % 0;", "nplurals=0; plural=0;"})
        EXPECT_FALSE(plural_rule::parse(header)) << header;
}

// Codeset, modifier and letter case don't count, and a region not built in falls back to its
// language, as pt_PT does to pt_BR. The first locale that matches wins, so sv_SE gives way to
// it_IT; with no match the answer is English.
TEST(MatchedLanguage, MatchesLocalesToTheAppsLanguages) {
    const struct {
        std::vector<std::string_view> locales;
        std::string_view language;
    } cases[] = {
        {{"de_DE.UTF-8"}, "de"},       {{"de_AT"}, "de"},         {{"pt_BR"}, "pt_BR"},
        {{"pt-BR"}, "pt_BR"},          {{"pt_PT.UTF-8"}, "pt_BR"}, {{"fr-CA"}, "fr"},
        {{"nl_BE@euro"}, "nl"},        {{"PL"}, "pl"},            {{"sv_SE", "it_IT"}, "it"},
        {{"en_GB", "de"}, "en"},       {{"sv_SE"}, "en"},         {{}, "en"},
        {{"", "es_MX"}, "es"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto locale : c.locales) shown += std::string(locale) + " ";
        EXPECT_EQ(matched_language(c.locales), c.language) << shown;
    }
}

TEST(EnvironmentLocales, FollowsGettextsOrder) {
    using list = std::vector<std::string_view>;
    // The first argument is split at its colons, then comes the first of the other three that is
    // set; an empty one counts as unset.
    EXPECT_EQ(environment_locales("fr:de", "", "nl_NL.UTF-8", "pl_PL"), (list{"fr", "de", "nl_NL.UTF-8"}));
    EXPECT_EQ(environment_locales(nullptr, "es_ES", "de_DE", "pl_PL"), (list{"es_ES"}));
    EXPECT_EQ(environment_locales(nullptr, nullptr, nullptr, "pl_PL"), (list{"pl_PL"}));
    // The C locale is English, whatever LANGUAGE says.
    EXPECT_EQ(environment_locales("de", nullptr, nullptr, "C"), (list{"en"}));
    // POSIX in the second place settles it, so pl_PL is not reached.
    EXPECT_EQ(environment_locales("de", "POSIX", nullptr, "pl_PL"), (list{"en"}));
    EXPECT_EQ(environment_locales(nullptr, nullptr, nullptr, nullptr), list{});
}

}  // namespace
}  // namespace pelmora
