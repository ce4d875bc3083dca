/*
 * Forwards the public calls to ServerImpl; the destructor is defined here, where that type is
 * complete and the owning pointer can delete it.
 */
#include "tintrix/server/Server.h"

#include "core/ServerImpl.h"

namespace tintrix::server {

Server::Server(Options options) : impl_(std::make_unique<ServerImpl>(std::move(options))) {}

Server::~Server() = default;

StartResult Server::Start() {
  return impl_->Start();
}
void Server::Stop() {
  impl_->Stop();
}
std::uint16_t Server::Port() const {
  return impl_->Port();
}
bool Server::Running() const {
  return impl_->Running();
}

}  // namespace tintrix::server
