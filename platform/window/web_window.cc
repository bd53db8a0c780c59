/*
 * Keeps the parts of the window that need no toolkit: the script that gives the page its bridge,
 * the fitting of sizes to a screen and the lookup of built-in files. The script numbers its calls
 * and holds each promise in a map until the answer function settles it by that number; an unknown
 * or already settled number is ignored.
 */
#include "platform/window/web_window.h"

#include <algorithm>

namespace platform {

std::string bridge_script() {
  // Answers come back through a function that only this script knows how
  // to use: it resolves or rejects the pending promise of the call's id.
  return std::string(R"JS((() => {
  const channel = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.blanko;
  if (!channel) return;
  const pending = new Map();
  let nextId = 1;
  Object.defineProperty(window, '__BLANKO_ANSWER__', {
    value: (id, ok, value) => {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(value); else call.reject(value);
    },
  });
  const invoke = (cmd, args) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    channel.postMessage(JSON.stringify({ id, cmd: String(cmd), args: args === undefined ? {} : args }));
  });
  Object.defineProperty(window, ')JS") +
         kBridgeObject + R"JS(', {
    value: Object.freeze({ core: Object.freeze({ invoke }) }),
  });
})();
)JS";
}

WindowSizes fit_first_size(const WindowConfig& config, int area_width, int area_height) {
  WindowSizes sizes{config.width, config.height, config.min_width, config.min_height};
  if (area_width <= 0 || area_height <= 0) return sizes;
  // The outer max wins when there is no room: an area 10 wide leaves 10 - 16 = -6, and the size
  // becomes 1.
  const auto fit = [](int size, int room) { return std::max(1, std::min(size, room)); };
  const int room_width = area_width - kFrameWidth;
  const int room_height = area_height - kFrameHeight;
  sizes.width = fit(sizes.width, room_width);
  sizes.height = fit(sizes.height, room_height);
  sizes.min_width = fit(sizes.min_width, room_width);
  sizes.min_height = fit(sizes.min_height, room_height);
  return sizes;
}

const PageFile* find_page_file(const std::vector<PageFile>& files, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  for (const PageFile& file : files) {
    // The match is exact, and the result points into `files`, so it lasts only while that vector
    // stays unchanged.
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace platform
