// The catalogue's schema: the tables `classes` and `fields` and the column
// migrations that bring a file made by an older version up to date.
//
// ensure_schema enables foreign keys, creates missing tables, adds missing
// columns in a fixed order, and creates the index of the fields by class and
// position when it is missing. Each statement commits on its own: columns added
// before a failure stay, and the next call tries the rest again. The presence
// of each column is the only record of how far a file has been migrated; an
// up-to-date file is not written to at all.
//
// REQUIRES: a read-write connection. Only open_db_rw calls it.
#ifndef BLANKO_CORE_CATALOGUE_SCHEMA_H_
#define BLANKO_CORE_CATALOGUE_SCHEMA_H_

#include "base/result.h"
#include "core/catalogue/db.h"

namespace catalogue {

base::Status ensure_schema(Db& db);

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_SCHEMA_H_
