#include "generation/values/context.h"

#include <algorithm>

#include "base/trim.h"
#include "generation/values/formula_eval.h"
#include "generation/values/transformers.h"

namespace context {

namespace {

// One build: the field index, the context being filled, the values already
// computed and the keys whose computation is under way.
class Build {
 public:
  Build(const std::vector<models::FieldInfo>& fields, const ValueMap& values,
        const TransformFn& transform)
      : context_(values), transform_(transform) {
    for (const models::FieldInfo& field : fields) index_[field.key] = &field;
  }

  // The value of `key`: computed once when it is a computed field of the
  // class, otherwise read from the context.
  base::Result<std::string> resolve(const std::string& key) {
    if (auto done = memo_.find(key); done != memo_.end()) return done->second;
    auto found = index_.find(key);
    if (found == index_.end() || !found->second->is_computed()) return entered(key);
    if (std::find(path_.begin(), path_.end(), key) != path_.end()) {
      std::string cycle;
      for (const std::string& step : path_) cycle += step + " -> ";
      return base::Error("Циклическая зависимость вычисляемых полей: " + cycle + key + ".");
    }
    path_.push_back(key);
    base::Result<std::string> value = compute(*found->second);
    path_.pop_back();
    if (!value) return value;
    memo_[key] = *value;
    context_[key] = *value;
    return value;
  }

  ValueMap take_context() && { return std::move(context_); }

 private:
  std::string entered(const std::string& key) const {
    auto it = context_.find(key);
    return it == context_.end() ? std::string() : it->second;
  }

  base::Result<std::string> compute(const models::FieldInfo& field) {
    if (field.field_type == "formula") {
      const std::string formula = base::trim(field.formula);
      if (formula.empty()) return entered(field.key);
      formula::FormulaResult<std::string> result = formula::evaluate(
          formula, [&](const std::string& name) -> base::Result<std::string> {
            if (index_.count(name) != 0) return resolve(name);
            if (auto it = context_.find(name); it != context_.end()) return it->second;
            return base::Error("В формуле «" + formula + "» неизвестное поле «" + name + "».");
          });
      if (!result) return base::Error(result.error().message);
      return *result;
    }
    const std::string source = base::trim(field.source_key);
    std::string input;
    if (source.empty()) {
      // A blank source key gives the transform empty text.
    } else if (index_.count(source) != 0) {
      base::Result<std::string> value = resolve(source);
      if (!value) return value;
      input = *value;
    } else {
      input = entered(source);
    }
    return transform_(field.transform, input);
  }

  std::unordered_map<std::string, const models::FieldInfo*> index_;
  ValueMap context_;
  ValueMap memo_;
  std::vector<std::string> path_;
  const TransformFn& transform_;
};

}  // namespace

base::Result<ValueMap> build_context(const std::vector<models::FieldInfo>& fields,
                                     const ValueMap& values) {
  return build_context(fields, values, [](std::string_view name, std::string_view value) {
    return transformers::apply_transform(name, value);
  });
}

base::Result<ValueMap> build_context(const std::vector<models::FieldInfo>& fields,
                                     const ValueMap& values, const TransformFn& transform) {
  Build build(fields, values, transform);
  for (const models::FieldInfo& field : fields) {
    if (!field.is_computed()) continue;
    base::Result<std::string> value = build.resolve(field.key);
    if (!value) return base::Error(value.error());
  }
  return std::move(build).take_context();
}

}  // namespace context
