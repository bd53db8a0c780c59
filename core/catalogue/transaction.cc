#include "core/catalogue/transaction.h"

namespace catalogue {

base::Status in_transaction(Db& db, const std::function<base::Status()>& body) {
  if (auto s = db.exec("BEGIN DEFERRED"); !s.ok()) return s;
  auto result = body();
  if (result.ok()) result = db.exec("COMMIT");
  if (!result.ok()) {
    // The failure's text is the answer, whatever the rollback says.
    (void)db.exec("ROLLBACK");
  }
  return result;
}

}  // namespace catalogue
