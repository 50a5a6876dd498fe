#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "qxutil/base/callback.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/base/weak_ptr.h"

namespace qx {
namespace internal {

template <class T>
struct UnretainedWrapper {
  T* pointer;
};

template <class T>
struct OwnedWrapper {
  std::unique_ptr<T> pointer;
};

template <class Function>
struct IgnoreResultWrapper {
  Function function;
};

/// A bound argument as the function receives it.
template <class T>
const T& Unwrap(const T& value) {
  return value;
}
template <class T>
T* Unwrap(const UnretainedWrapper<T>& wrapper) {
  return wrapper.pointer;
}
template <class T>
T* Unwrap(const OwnedWrapper<T>& wrapper) {
  return wrapper.pointer.get();
}

/// The result and parameters of something callable. A method's first parameter is its receiver.
template <class R, class... P>
struct CallShape {
  using Result = R;
  using Parameters = std::tuple<P...>;
};

// Only for use in decltype. Deduction also accepts the noexcept forms.
template <class R, class... P>
CallShape<R, P...> ShapeOf(R (*)(P...));
template <class R, class T, class... P>
CallShape<R, T*, P...> ShapeOf(R (T::*)(P...));
template <class R, class T, class... P>
CallShape<R, const T*, P...> ShapeOf(R (T::*)(P...) const);
template <class R, class... P>
CallShape<R, P...> ShapeOf(const Callback<R(P...)>&);
template <class R, class Receiver, class... P>
CallShape<R, P...> WithoutReceiver(CallShape<R, Receiver, P...>);
template <class Object>
auto ShapeOf(const Object&) -> decltype(WithoutReceiver(ShapeOf(&Object::operator())));

/// Gives functions, methods, lambdas and callbacks one way to be described and called.
template <class Function>
struct RunnableAdapter : decltype(ShapeOf(std::declval<Function>())) {
  static constexpr bool kIsMethod = std::is_member_function_pointer_v<Function>;

  template <class... Args>
  static decltype(auto) Run(Function& function, Args&&... args) {
    if constexpr (std::is_base_of_v<CallbackBase, Function>) {
      return function.Run(std::forward<Args>(args)...);
    } else {
      return std::invoke(function, std::forward<Args>(args)...);
    }
  }
};

template <class Function>
struct RunnableAdapter<IgnoreResultWrapper<Function>> : RunnableAdapter<Function> {
  using Result = void;

  template <class... Args>
  static void Run(IgnoreResultWrapper<Function>& wrapper, Args&&... args) {
    static_cast<void>(
        RunnableAdapter<Function>::Run(wrapper.function, std::forward<Args>(args)...));
  }
};

/// The signature that is left of `Adapter` once its first `kBound` parameters are bound.
template <class Adapter, size_t kBound, size_t... kIndex>
auto UnboundSignature(std::index_sequence<kIndex...>)
    -> std::type_identity<typename Adapter::Result(
        std::tuple_element_t<kBound + kIndex, typename Adapter::Parameters>...)>;

/// How a method's receiver is kept: a plain pointer becomes a counted reference.
template <class Receiver>
struct StoredReceiver {
  using Type = Receiver;
};
template <class T>
struct StoredReceiver<T*> {
  static_assert(
      requires(T * object) { object->AddRef(); },
      "Say who keeps the receiver alive: bind Unretained(p), Owned(p) or a WeakPtr.");
  using Type = scoped_refptr<T>;
};

/// How the bound arguments are kept, and whether the call depends on a weak receiver.
template <bool kIsMethod, class... Bound>
struct BoundArguments {
  using Tuple = std::tuple<Bound...>;
  static constexpr bool kIsWeakCall = false;
};
template <class Receiver, class... Rest>
struct BoundArguments<true, Receiver, Rest...> {
  using Tuple = std::tuple<typename StoredReceiver<Receiver>::Type, Rest...>;
  static constexpr bool kIsWeakCall = std::is_base_of_v<WeakPtrBase, Receiver>;
};

template <class Function, class Signature, class... Bound>
class BindState;

template <class Function, class Result, class... Args, class... Bound>
class BindState<Function, Result(Args...), Bound...> final : public BindStateBase {
 public:
  template <class... Values>
  explicit BindState(Function function, Values&&... values)
      : function_(std::move(function)), bound_(std::forward<Values>(values)...) {}

  static Result Invoke(BindStateBase* base, Args&&... args) {
    auto& state = *static_cast<BindState*>(base);
    if constexpr (Arguments::kIsWeakCall) {
      static_assert(std::is_void_v<Result>, "A call that may be skipped cannot have a result.");
      if (!std::get<0>(state.bound_)) return;
    }
    return std::apply(
        [&](const auto&... bound) -> Result {
          return Adapter::Run(state.function_, internal::Unwrap(bound)...,
                              std::forward<Args>(args)...);
        },
        state.bound_);
  }

 private:
  using Adapter = RunnableAdapter<Function>;
  using Arguments = BoundArguments<Adapter::kIsMethod, Bound...>;

  Function function_;
  [[no_unique_address]] typename Arguments::Tuple bound_;  // Often empty.
};

}  // namespace internal

/// Binds the first arguments of a function, method, lambda or Callback, and returns a Callback that
/// takes the rest. A lambda must name its parameter types.
///
///     int Add(int a, int b);
///     qx::Callback<int(int)> add_two = qx::Bind(&Add, 2);
///
/// The arguments are copied or moved into the callback, and passed as constants on every run.
/// A method's first argument is its receiver, which says who keeps the object alive:
/// - a scoped_refptr, or a pointer to a reference-counted object: the callback holds a reference
///   (so do not bind `this` in a constructor, where that would be the only one);
/// - a WeakPtr: the call is skipped once the pointer is null, so the method must return void;
/// - Unretained() or Owned().
template <class Function, class... Bound>
[[nodiscard]] auto Bind(Function function, Bound&&... bound) {
  using Adapter = internal::RunnableAdapter<Function>;
  constexpr size_t kParameters = std::tuple_size_v<typename Adapter::Parameters>;
  constexpr size_t kBound = sizeof...(Bound);
  static_assert(kBound <= kParameters, "More arguments are bound than the function takes.");

  constexpr size_t kUnbound = kBound <= kParameters ? kParameters - kBound : 0;
  using Signature = typename decltype(internal::UnboundSignature<Adapter, kBound>(
      std::make_index_sequence<kUnbound>()))::type;
  using State = internal::BindState<Function, Signature, std::decay_t<Bound>...>;
  return Callback<Signature>(new State(std::move(function), std::forward<Bound>(bound)...),
                             &State::Invoke);
}

/// Binds a pointer whose object the caller keeps alive for as long as the callback may run.
template <class T>
internal::UnretainedWrapper<T> Unretained(T* pointer) {
  return {pointer};
}

/// Binds a pointer whose object is deleted with the callback's last copy, whether it ran or not.
template <class T>
internal::OwnedWrapper<T> Owned(T* pointer) {
  return {std::unique_ptr<T>(pointer)};
}

/// Drops the result of what is bound: `Bind(IgnoreResult(&Save), path)` is a Closure.
template <class Function>
internal::IgnoreResultWrapper<Function> IgnoreResult(Function function) {
  return {std::move(function)};
}

}  // namespace qx
