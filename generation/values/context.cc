#include "generation/values/context.h"

#include <optional>
#include <unordered_set>

#include "base/trim.h"
#include "generation/values/formula_eval.h"
#include "generation/values/transformers.h"

namespace context {

namespace {

// One build: the field index, the context being filled, the values already
// computed and the keys whose computation is under way.
//
// Computed fields may depend on each other in chains of any length, so the
// fields under way are kept on an explicit work list (the path) instead of
// the call stack: when a field needs a computed field that has no value yet,
// its evaluation stops, the needed field goes on the path, and the field is
// evaluated again once the needed one is done. Evaluation is pure, so the
// repeat gives what a nested evaluation would have given.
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
    if (!is_computed(key)) return entered(key);
    push(key);
    while (!path_.empty()) {
      const std::string current = path_.back();
      needed_.reset();
      base::Result<std::string> value = compute(*index_.at(current));
      if (!value && needed_) {
        push(*needed_);
        continue;
      }
      if (!value) {
        path_.clear();
        on_path_.clear();
        return value;
      }
      memo_[current] = *value;
      context_[current] = *value;
      on_path_.erase(current);
      path_.pop_back();
    }
    return memo_.at(key);
  }

  ValueMap take_context() && { return std::move(context_); }

 private:
  bool is_computed(const std::string& key) const {
    auto found = index_.find(key);
    return found != index_.end() && found->second->is_computed();
  }

  void push(const std::string& key) {
    path_.push_back(key);
    on_path_.insert(key);
  }

  std::string entered(const std::string& key) const {
    auto it = context_.find(key);
    return it == context_.end() ? std::string() : it->second;
  }

  // The value of a field key seen while computing the field on top of the
  // path. A computed field without a value yet is recorded in needed_ and
  // stops the computation with a placeholder error; one already under way
  // is a cycle.
  base::Result<std::string> lookup(const std::string& key) {
    if (auto done = memo_.find(key); done != memo_.end()) return done->second;
    if (!is_computed(key)) return entered(key);
    if (on_path_.count(key) != 0) {
      std::string cycle;
      for (const std::string& step : path_) cycle += step + " -> ";
      return base::Error("Циклическая зависимость вычисляемых полей: " + cycle + key + ".");
    }
    needed_ = key;
    return base::Error(std::string());
  }

  base::Result<std::string> compute(const models::FieldInfo& field) {
    if (field.field_type == "formula") {
      const std::string formula = base::trim(field.formula);
      if (formula.empty()) return entered(field.key);
      formula::FormulaResult<std::string> result = formula::evaluate(
          formula, [&](const std::string& name) -> base::Result<std::string> {
            if (index_.count(name) != 0) return lookup(name);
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
      base::Result<std::string> value = lookup(source);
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
  std::vector<std::string> path_;  // outermost first
  std::unordered_set<std::string> on_path_;
  std::optional<std::string> needed_;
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
