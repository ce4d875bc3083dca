#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// The game's texts in the chosen language. Texts are written in English; the English text is the
// key (msgid) into a gettext catalogue, <folder>/<code>/LC_MESSAGES/tintrix.mo, read by
// Boost.Locale, which also evaluates the catalogue's plural rule. English needs no catalogue.
class Translator {
 public:
  static constexpr const char* kSourceLanguage = "en";

  // `folder` empty: the catalogues the build compiled.
  explicit Translator(std::filesystem::path folder = {});
  ~Translator();
  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  // Reads a language's catalogue now (start-up, a worker), so switching to it reads no file.
  bool Preload(const std::string& code);
  // Switches language, reading its catalogue on first use. False, and English, when it has none.
  bool Use(const std::string& code);
  const std::string& language() const { return language_; }
  // Changes with every switch; a text compares it to know it shows a stale language.
  unsigned version() const { return version_; }

  // The source text in the current language; the source itself in English or when the catalogue
  // lacks it (then recorded as missed).
  const char* Translate(const std::string& source);
  // A count text: English picks `singular` for 1 and `plural` otherwise, a catalogue its own forms.
  const char* TranslatePlural(const std::string& singular, const std::string& plural, long count);

  // Source texts looked up while another language than English was on, and missing there.
  const std::set<std::string>& missed() const { return missed_; }
  void ClearMissed() { missed_.clear(); }

 private:
  class Catalogue;
  Catalogue* Find(const std::string& code);
  void Miss(const std::string& source);

  std::filesystem::path folder_;
  std::map<std::string, std::unique_ptr<Catalogue>, std::less<>> catalogues_;
  Catalogue* current_ = nullptr;  // null: English
  std::string language_ = kSourceLanguage;
  unsigned version_ = 0;
  std::set<std::string> missed_;
};

}  // namespace engine
