/*
 * The first caller to find no commit running writes the whole queue with the mutex released, while
 * the others sleep on the condition variable.
 */
#include "gateway/group_commit.h"

namespace gateway {

Store::Accepted GroupCommit::Accept(const NewMessage& message, int64_t now, const Writer& write) {
  Waiting mine{{&message, now, {}}, nullptr};
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.push_back(&mine);
  // mine lives on this caller's stack and the queue points to it, so the caller may leave only
  // once done is set. After a wake-up it may have to write the next batch itself.
  while (!mine.done) {
    if (committing_) {
      done_.wait(lock);
      continue;
    }
    committing_ = true;
    std::vector<Waiting*> batch;
    batch.swap(queue_);
    lock.unlock();
    std::vector<Pending*> pending;
    for (Waiting* w : batch) pending.push_back(&w->pending);
    std::exception_ptr error;
    try {
      write(pending);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    for (Waiting* w : batch) {
      w->error = error;
      w->done = true;
    }
    committing_ = false;
    done_.notify_all();
  }
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.pending.result;
}

}  // namespace gateway
