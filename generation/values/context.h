// The value context: every value a template, its pictures and its file-name
// rule can show, by field key.
//
// It starts as a copy of the entered values (keys that belong to no field
// included); then each computed field of the class, in field order, is set
// to its value: a field of type "formula" from its formula, any other
// computed field from its transform applied to its source field's value.
// A computed field that another one needs is computed first, on demand, and
// only once per build; a dependency cycle is refused with the path of keys
// ("Циклическая зависимость вычисляемых полей: a -> b -> a."). The first
// error ends the build and is its result, with the formula language's text
// passed on unchanged; no partial context is returned.
//
// Each build is independent and runs on the calling thread; nothing is kept
// between builds. Thread-safe as far as the transform function is.
#ifndef BLANKO_GENERATION_VALUES_CONTEXT_H_
#define BLANKO_GENERATION_VALUES_CONTEXT_H_

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "core/models.h"

namespace context {

// Field key to text value.
using ValueMap = std::unordered_map<std::string, std::string>;

// Applies the transform named by its first argument to the value given as
// its second.
using TransformFn = std::function<std::string(std::string_view name, std::string_view value)>;

// The context of `fields` (in field order) over the entered `values`, with
// the value transforms of transformers::apply_transform.
base::Result<ValueMap> build_context(const std::vector<models::FieldInfo>& fields,
                                     const ValueMap& values);

// The same with `transform` in place of the value transforms.
base::Result<ValueMap> build_context(const std::vector<models::FieldInfo>& fields,
                                     const ValueMap& values, const TransformFn& transform);

}  // namespace context

#endif  // BLANKO_GENERATION_VALUES_CONTEXT_H_
