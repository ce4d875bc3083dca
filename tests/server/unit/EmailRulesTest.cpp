#include <gtest/gtest.h>

#include "auth/EmailRules.h"

namespace tintrix::server {
namespace {

struct EmailCase {
  const char* email;
  bool valid;
};

class EmailValidity : public ::testing::TestWithParam<EmailCase> {};

TEST_P(EmailValidity, Holds) {
  EXPECT_EQ(IsValidEmail(GetParam().email), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmailValidity,
    ::testing::Values(EmailCase{"ann@example.com", true},
                      EmailCase{"a.b+tag@sub.example.org", true},
                      EmailCase{"ANN@EXAMPLE.COM", true}, EmailCase{"ann", false},
                      EmailCase{"ann@", false}, EmailCase{"@example.com", false},
                      EmailCase{"ann@example", false}, EmailCase{"ann@@example.com", false},
                      EmailCase{"ann@exa mple.com", false}, EmailCase{"an n@example.com", false},
                      EmailCase{"ann.@example.com", false}, EmailCase{"a..b@example.com", false},
                      EmailCase{"ann@-example.com", false}, EmailCase{"ann@example.c0m", false},
                      EmailCase{"ann@example..com", false},
                      EmailCase{"jos\xc3\xa9@example.com", false}));

TEST(EmailRules, AddressesCompareWithoutLetterCase) {
  EXPECT_EQ(NormalizeEmail("Ann@Example.COM"), "ann@example.com");
}

TEST(EmailRules, LongAddressesAreRefused) {
  EXPECT_FALSE(IsValidEmail(std::string(65, 'a') + "@example.com"));
  EXPECT_FALSE(IsValidEmail("a@" + std::string(250, 'b') + ".com"));
}

TEST(EmailRules, PasswordLengthCountsCharactersNotBytes) {
  EXPECT_EQ(CodePointCount("abcde"), 5u);
  EXPECT_EQ(CodePointCount("\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1"), 5u);  // five n-tildes
  EXPECT_EQ(CodePointCount("\xf0\x9f\x8e\xa8"), 1u);
}

struct TextCase {
  const char* name;
  std::string text;
  bool printable;
};

class PrintableText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrintableText, Holds) {
  EXPECT_EQ(IsPrintableUtf8(GetParam().text), GetParam().printable);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintableText,
                         ::testing::Values(TextCase{"ascii", "Player_123", true},
                                           TextCase{"accents", "Jos\xc3\xa9", true},
                                           TextCase{"emoji", "\xf0\x9f\x8e\xa8", true},
                                           TextCase{"newline", "a\nb", false},
                                           TextCase{"nul", std::string("a\0b", 3), false},
                                           TextCase{"truncated", "\xc3", false},
                                           TextCase{"overlong", "\xc0\xaf", false},
                                           TextCase{"surrogate", "\xed\xa0\x80", false},
                                           TextCase{"c1Control", "\xc2\x85", false},
                                           TextCase{"delete", "a\x7f", false},
                                           TextCase{"lastPrivateUse", "\xf4\x8f\xbf\xbf", true},
                                           TextCase{"aboveUnicode", "\xf4\x90\x80\x80", false},
                                           TextCase{"strayContinuation", "a\x80", false},
                                           TextCase{"fiveByteLead", "\xf8\x88\x80\x80\x80", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tintrix::server
