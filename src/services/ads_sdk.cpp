/*
 * Keeps the ads SDK in an engine service that is added on first use, so Get and Install can come
 * in either order.
 */
#include "services/ads_sdk.h"

#include "engine/engine.h"

namespace services {

namespace {
// Holds the installed SDK as an engine service.
struct AdsSdkSlot {
  std::shared_ptr<AdsSdk> sdk = std::make_shared<NoInventoryAdsSdk>();
};

AdsSdkSlot& Slot() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* slot = e.GetService<AdsSdkSlot>()) return *slot;
  return e.AddService<AdsSdkSlot>();
}
}  // namespace

// Don't keep this reference across an Install, which replaces the pointer that owns the SDK.
AdsSdk& AdsSdk::Get() {
  return *Slot().sdk;
}
void AdsSdk::Install(std::shared_ptr<AdsSdk> sdk) {
  Slot().sdk = std::move(sdk);
}

void NoInventoryAdsSdk::Initialize(std::function<void()> onInitialized) {
  engine::Engine::Current()->mainThread().Post([cb = std::move(onInitialized)] {
    if (cb) cb();
  });
}

void NoInventoryAdsSdk::Load(AdFormat, const std::string&, const std::string&,
                             LoadCallback onLoaded) {
  // Unlike Initialize, this calls the callback unchecked, so it must not be empty.
  engine::Engine::Current()->mainThread().Post(
      [cb = std::move(onLoaded)] { cb(nullptr, std::string("no advert inventory is connected")); });
}

}  // namespace services
