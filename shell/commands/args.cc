#include "shell/commands/args.h"

namespace commands {

const Json* Args::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(std::string(key));
  return it == args_.end() ? nullptr : &*it;
}

void Args::refuse(std::string_view key, const std::string& reason) {
  refusal_ = "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

}  // namespace commands
