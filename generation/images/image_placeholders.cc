#include "generation/images/image_placeholders.h"

namespace image_placeholders {

// Pictures are not placed yet: every package passes through unchanged.
base::Result<std::vector<std::string>> apply_image_placeholders(
    const std::filesystem::path&, const std::vector<models::FieldInfo>&,
    const context::ValueMap&) {
  return std::vector<std::string>{};
}

}  // namespace image_placeholders
