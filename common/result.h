// Errors as values: an operation that can fail returns a Result, which holds
// either what the operation made or the message that says why it failed. The
// message is written for the user, whole, so a caller either shows it as it
// stands or puts its own words in front. Only the program's `main` decides
// what a failure does to the process.
//
//   Result<Settings> loaded = loadSettings(...);
//   if (!loaded) return show(loaded.error());
//   use(*loaded);
//
// Result<void> (also called Status) carries no value: it is a success or a
// message.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kismo {

// Why an operation failed: a message for the user.
struct Failure {
  std::u16string message;
};

inline Failure failure(std::u16string message) { return Failure{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failed) : state_(std::in_place_index<1>, std::move(failed)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The message; only when !ok().
  const std::u16string& error() const { return std::get<1>(state_).message; }

  // The failure, to hand on as the result of another type.
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failed) : failure_(std::move(failed)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  const std::u16string& error() const { return failure_.message; }
  Failure failure() const { return failure_; }

 private:
  Failure failure_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace kismo
