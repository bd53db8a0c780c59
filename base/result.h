// Result<T, E>: the value of a fallible operation, or the error that stopped it.
//
// Every fallible function in Blanko returns a Result instead of throwing. The
// error type defaults to std::string, holding the user-facing text where the
// system defines one. Result<void, E> carries only success or an error.
//
// A Result is a plain value: copyable and movable when T and E are. Calling
// value() on an error, or error() on a success, is a programming error and
// aborts.
#ifndef BLANKO_BASE_RESULT_H_
#define BLANKO_BASE_RESULT_H_

#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace base {

// Wraps an error so that Result<T, E> can be built from it even when T and E
// are the same type.
template <typename E>
struct Err {
  E error;
};
template <typename E>
Err(E) -> Err<E>;
inline Err<std::string> Error(std::string text) { return Err<std::string>{std::move(text)}; }

template <typename T, typename E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F>>>
  Result(Err<F> err) : v_(std::in_place_index<1>, E(std::move(err.error))) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { check(true); return std::get<0>(v_); }
  T& value() & { check(true); return std::get<0>(v_); }
  T&& value() && { check(true); return std::get<0>(std::move(v_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  const E& error() const& { check(false); return std::get<1>(v_); }
  E&& error() && { check(false); return std::get<1>(std::move(v_)); }

  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

 private:
  void check(bool want_ok) const {
    if (ok() != want_ok) std::abort();
  }
  std::variant<T, E> v_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F>>>
  Result(Err<F> err) : failed_(true), error_(std::move(err.error)) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& error() const& {
    if (!failed_) std::abort();
    return error_;
  }

 private:
  bool failed_ = false;
  E error_{};
};

using Status = Result<void, std::string>;

}  // namespace base

#endif  // BLANKO_BASE_RESULT_H_
