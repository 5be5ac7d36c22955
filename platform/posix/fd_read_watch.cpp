#include "platform/posix/fd_read_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// The worker sleeps until armed, then in poll() on the descriptor and on a pipe that the owner
// writes to stop it. Between a notice and the next Arm it does not look at the descriptor, so
// bytes nobody has read yet cannot make it spin.
class FdReadWatch : public ReadWatch {
 public:
  FdReadWatch(int fd, std::function<void()> notice) : fd_(fd), notice_(std::move(notice)) {}

  bool Start() {
    if (::pipe2(stop_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    try {
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  ~FdReadWatch() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wanted_.notify_one();
    if (stop_pipe_[1] >= 0) {
      const char byte = 0;
      (void)!::write(stop_pipe_[1], &byte, 1);
    }
    if (worker_.joinable()) worker_.join();
    for (int end : stop_pipe_)
      if (end >= 0) ::close(end);
  }

  bool Arm() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return false;
    armed_ = true;
    wanted_.notify_one();
    return true;
  }

 private:
  void Run() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_.wait(lock, [this] { return armed_ || stopping_; });
        if (stopping_) return;
      }
      pollfd watched[2] = {{fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
      const int ready = ::poll(watched, 2, -1);
      if (ready < 0 && errno == EINTR) continue;  // a signal: look again
      if (ready > 0 && watched[1].revents != 0) return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        // A hung-up or broken line stays "ready" forever: tell once and watch no more.
        ended_ = ready < 0 || (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      }
      notice_();
      if (ended_) return;
    }
  }

  const int fd_;
  const std::function<void()> notice_;
  int stop_pipe_[2] = {-1, -1};
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  bool armed_ = false;
  bool stopping_ = false;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<ReadWatch> CreateFdReadWatch(int fd, std::function<void()> notice) {
  auto watch = std::make_unique<FdReadWatch>(fd, std::move(notice));
  if (!watch->Start()) return nullptr;
  return watch;
}

}  // namespace platform
