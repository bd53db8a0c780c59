#include "generation/scan/template_image_keys.h"

namespace scan {

// TODO: answer image_placeholders::find_image_keys(template_path) once the
// picture-placeholder finder is in generation/images/.
std::set<std::string> template_image_keys(const std::filesystem::path&) { return {}; }

}  // namespace scan
