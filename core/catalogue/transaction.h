// in_transaction: runs `body` between "BEGIN DEFERRED" and "COMMIT".
//
// When `body` fails, or the commit does, the transaction is rolled back and
// that failure's text is the answer, so none of the body's writes stay. A
// failing "BEGIN DEFERRED" answers its own text and runs nothing.
//
// REQUIRES: no transaction is open on `db`.
#ifndef BLANKO_CORE_CATALOGUE_TRANSACTION_H_
#define BLANKO_CORE_CATALOGUE_TRANSACTION_H_

#include <functional>

#include "base/result.h"
#include "core/catalogue/db.h"

namespace catalogue {

base::Status in_transaction(Db& db, const std::function<base::Status()>& body);

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_TRANSACTION_H_
