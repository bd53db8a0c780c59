// FormulaError: the error of the formula language.
//
// It carries one message text in its final Russian wording; the value
// context and the generation commands pass it on unchanged, so its display
// form is the text itself.
#ifndef BLANKO_GENERATION_VALUES_FORMULA_ERROR_H_
#define BLANKO_GENERATION_VALUES_FORMULA_ERROR_H_

#include <string>
#include <utility>

#include "base/result.h"

namespace formula {

struct FormulaError {
  std::string message;
};

template <typename T>
using FormulaResult = base::Result<T, FormulaError>;

// The error value that ends a formula operation with `message`.
inline base::Err<FormulaError> fail(std::string message) {
  return base::Err<FormulaError>{FormulaError{std::move(message)}};
}

// The error of `failed` as the error value of a result of another type.
// REQUIRES: `failed` holds an error.
template <typename T>
base::Err<FormulaError> pass(FormulaResult<T>&& failed) {
  return base::Err<FormulaError>{std::move(failed).error()};
}

// "Переполнение при вычислении формулы.": a result beyond the decimal range.
inline FormulaError overflow() { return FormulaError{"Переполнение при вычислении формулы."}; }

}  // namespace formula

#endif  // BLANKO_GENERATION_VALUES_FORMULA_ERROR_H_
