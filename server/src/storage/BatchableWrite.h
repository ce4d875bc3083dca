#pragma once

#include <exception>
#include <span>

namespace tintrix::server {

class Connection;

// A write that the writer may run together with other writes of its kind: neighbours in the
// queue of one kind go to one RunTogether call, which can do them in one statement instead of
// one round trip each. What a write produces is kept in the write object itself.
class BatchableWrite {
 public:
  virtual ~BatchableWrite() = default;

  // Writes whose kinds are equal run together.
  virtual const void* Kind() const = 0;
  // Runs `writes`, all of this kind, with the effect of running them in order. A write that
  // cannot be done is rejected alone (Reject) and must leave the others unharmed; any thrown
  // error fails them all.
  virtual void RunTogether(Connection& db, std::span<BatchableWrite* const> writes) const = 0;

  void Reject(std::exception_ptr error) { rejection_ = std::move(error); }
  std::exception_ptr Rejection() const { return rejection_; }
  void ClearRejection() { rejection_ = nullptr; }

 private:
  std::exception_ptr rejection_;
};

}  // namespace tintrix::server
