#pragma once

#include <map>
#include <string>

#include "services/service_task.h"

namespace services {

enum class FetchStatus { Success = 0, Failure = 1, Pending = 2 };

struct ConfigInfo {
  FetchStatus LastFetchStatus = FetchStatus::Pending;
};
std::string ToString(FetchStatus status);

struct ConfigValue {
  std::string StringValue;
};

// The remote-configuration client: fetches the backend's named parameters, and makes the
// fetched ones current when activated.
class RemoteConfigClient {
 public:
  static RemoteConfigClient& DefaultInstance();

  // Always asks the backend (a cache expiry of zero is the only one the game uses). Faulted
  // when the backend cannot be reached; Info() then says Failure.
  ServiceTask<> FetchAsync(double cacheExpirySeconds);
  // True when fetched values replaced the active ones.
  ServiceTask<bool> ActivateAsync();
  const ConfigInfo& Info() const { return info_; }
  // Empty for a parameter that is not there.
  ConfigValue GetValue(const std::string& name) const;

 private:
  ConfigInfo info_;
  std::map<std::string, std::string> fetched_;
  std::map<std::string, std::string> active_;
  bool pending_ = false;
};

}  // namespace services
