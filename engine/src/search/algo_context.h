// Analysis contexts: small records hung off the picture and its tiles,
// created on first request and found again by class.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>

namespace Algo {

class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  virtual ~Context() = default;
};

// Hands out the next id of the process-wide counter; called once per
// concrete context class while static objects are initialised.
std::uint32_t takeContextTypeId();

using ContextRegistry = std::map<std::uint32_t, std::shared_ptr<Context>>;

template <class K>
K* getContextIn(ContextRegistry& registry) {
  static_assert(std::is_base_of_v<Context, K>);
  auto [it, inserted] = registry.try_emplace(K::typeId);
  (void)inserted;
  // An entry left empty by a failed creation is filled on the next request.
  if (!it->second) {
    std::unique_ptr<K> fresh(new K());
    it->second = std::shared_ptr<Context>(std::move(fresh));
  }
  return static_cast<K*>(it->second.get());
}

template <class K>
K* findContextIn(const ContextRegistry& registry) {
  static_assert(std::is_base_of_v<Context, K>);
  auto it = registry.lower_bound(K::typeId);
  if (it == registry.end() || it->first != K::typeId || !it->second) return nullptr;
  return static_cast<K*>(it->second.get());
}

}  // namespace Algo
