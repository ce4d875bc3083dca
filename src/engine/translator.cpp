/*
 * Translates English source texts through gettext catalogues, each read from disk at most once per
 * language code and then kept in a map. Use selects the catalogue current_ points to, and the
 * translate calls go only through that pointer, so null means the source text comes straight back.
 * Texts the selected catalogue lacks are collected in missed_ and returned untranslated.
 */
#include "engine/translator.h"

#include <boost/locale/gnu_gettext.hpp>
#include <boost/locale/message.hpp>
#include <locale>
#include <system_error>

namespace engine {

namespace {
constexpr const char* kDomain = "tintrix";

std::filesystem::path BuiltCatalogues() {
#ifdef TINTRIX_CATALOGUE_DIR
  return TINTRIX_CATALOGUE_DIR;
#else
  return {};
#endif
}
}  // namespace

// One language's catalogue: Boost.Locale's message facet over its .mo file.
class Translator::Catalogue {
 public:
  static std::unique_ptr<Catalogue> Read(const std::filesystem::path& folder,
                                         const std::string& code) {
    std::error_code error;
    const std::filesystem::path file =
        folder / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
    // The error_code overload makes a path that cannot be examined count as a missing catalogue
    // instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    boost::locale::gnu_gettext::messages_info info;
    info.language = code;
    info.encoding = "UTF-8";
    info.paths.push_back(folder.string());
    info.domains.emplace_back(std::string(kDomain));
    auto* facet = boost::locale::gnu_gettext::create_messages_facet<char>(info);
    if (facet == nullptr) return nullptr;
    auto catalogue = std::make_unique<Catalogue>();
    // A facet belongs to the locale that holds it, which deletes it.
    catalogue->holder_ = std::locale(std::locale::classic(), facet);
    // This plain pointer stays valid because holder_, in the same object, keeps the facet alive.
    catalogue->facet_ = facet;
    catalogue->domain_ = facet->domain(kDomain);
    return catalogue;
  }

  const char* Find(const std::string& source) const {
    return facet_->get(domain_, nullptr, source.c_str());
  }
  const char* FindPlural(const std::string& singular, long count) const {
    return facet_->get(domain_, nullptr, singular.c_str(), static_cast<int>(count));
  }

 private:
  std::locale holder_;
  const boost::locale::message_format<char>* facet_ = nullptr;
  int domain_ = 0;
};

Translator::Translator(std::filesystem::path folder)
    : folder_(folder.empty() ? BuiltCatalogues() : std::move(folder)) {}

// Defined here because destroying the map's unique_ptrs needs the complete Catalogue type, which
// the header only declares.
Translator::~Translator() = default;

Translator::Catalogue* Translator::Find(const std::string& code) {
  auto it = catalogues_.find(code);
  // A failed read is stored as null too, so a language without a catalogue is tried once and a
  // file added later is not noticed.
  if (it == catalogues_.end()) it = catalogues_.emplace(code, Catalogue::Read(folder_, code)).first;
  return it->second.get();
}

bool Translator::Preload(const std::string& code) {
  return code == kSourceLanguage || Find(code) != nullptr;
}

bool Translator::Use(const std::string& code) {
  Catalogue* next = code == kSourceLanguage ? nullptr : Find(code);
  // Without a catalogue the choice becomes English: asking for "xx" while "de" is on sets
  // language_ to "en", clears current_ and raises version_, yet returns false. If English was
  // already on, nothing changes and version_ stays.
  const std::string& chosen = next != nullptr ? code : std::string(kSourceLanguage);
  if (chosen != language_) {
    language_ = chosen;
    current_ = next;
    ++version_;
  }
  return code == kSourceLanguage || next != nullptr;
}

void Translator::Miss(const std::string& source) {
  if (language_ != kSourceLanguage && !missed_.contains(source)) missed_.insert(source);
}

const char* Translator::Translate(const std::string& source) {
  if (current_ != nullptr) {
    if (const char* found = current_->Find(source)) return found;
    Miss(source);
  }
  // This points into the caller's string, so the result must not be kept longer than `source`.
  return source.c_str();
}

const char* Translator::TranslatePlural(const std::string& singular, const std::string& plural,
                                        long count) {
  if (current_ != nullptr) {
    // The singular text alone is the key, and it is also what gets recorded when the catalogue has
    // no entry.
    if (const char* found = current_->FindPlural(singular, count)) return found;
    Miss(singular);
  }
  return count == 1 ? singular.c_str() : plural.c_str();
}

}  // namespace engine
