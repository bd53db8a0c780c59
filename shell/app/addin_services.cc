#include "shell/app/addin_services.h"

namespace app {

AddinServices unregistered_addin() {
  return AddinServices{
      [] {},
      []() -> base::Result<bool> { return false; },
  };
}

}  // namespace app
