// Group commit of submissions: those that arrive while a transaction is being written wait for
// the next one, which takes them all, so a burst costs one disk flush instead of one each. Each
// caller returns only once its own message is committed (or the batch failed).
#pragma once
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "gateway/store.h"

namespace gateway {

class GroupCommit {
 public:
  struct Pending {
    const NewMessage* message;
    int64_t now;
    Store::Accepted result;
  };
  // Writes a batch in one transaction and fills each result; throws when nothing of it was
  // committed, and every caller of the batch then hears of the failure.
  using Writer = std::function<void(const std::vector<Pending*>& batch)>;

  Store::Accepted Accept(const NewMessage& message, int64_t now, const Writer& write);

 private:
  struct Waiting {
    Pending pending;
    std::exception_ptr error;
    bool done = false;
  };
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Waiting*> queue_;
  bool committing_ = false;
};

}  // namespace gateway
