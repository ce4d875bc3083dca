#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/ui/text_metrics.h"
#include "frontend/font_set.h"

namespace frontend {

// Text measures from the real font, so the engine lays text out exactly as the front end draws
// it. Measured once, unhinted, at a large reference size and scaled linearly; advances are kept
// per code point after the first question.
class FontMetrics : public engine::TextMetrics {
 public:
  explicit FontMetrics(std::shared_ptr<FontSet> fonts);

  bool ok() const { return regular_ != nullptr; }
  float Advance(char32_t c, float fontSize, bool bold) const override;
  float Ascent(float fontSize) const override { return fontSize * ascent_; }
  float Descent(float fontSize) const override { return fontSize * descent_; }

  static constexpr int kReferenceSize = 256;

 private:
  float MeasureEm(char32_t c, bool bold) const;

  std::shared_ptr<FontSet> fonts_;
  FontHandle regular_;
  FontHandle bold_;
  float ascent_ = 0.93f;                            // per em
  float descent_ = 0.24f;                           // per em, positive
  static constexpr std::size_t kTableSize = 0x250;  // Latin scripts, looked up without a lock
  mutable std::mutex mutex_;
  mutable std::array<std::array<float, kTableSize>, 2> table_{};
  mutable std::unordered_map<char32_t, float> others_[2];
};

}  // namespace frontend
