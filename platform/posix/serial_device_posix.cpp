// termios behind the serial device. Port n is the device a program named for it by path, else the
// one named by the environment variable PAGEWREN_COM<n> when it is set, else /dev/ttyS<n-1>.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/fd_read_watch.h"
#include "platform/serial_device.h"
#include "platform/serial_port_path.h"

namespace platform {
namespace {

speed_t SpeedFor(int baud) {
  static const struct {
    int rate;
    speed_t speed;
  } kRates[] = {{115200, B115200}, {57600, B57600}, {38400, B38400}, {19200, B19200}, {9600, B9600},
                {4800, B4800},     {2400, B2400},   {1800, B1800},   {1200, B1200}};
  // The nearest standard rate not above the one asked for.
  for (const auto& r : kRates)
    if (baud >= r.rate) return r.speed;
  return B1200;
}

std::string DeviceName(int port) {
  const std::string path = NamedSerialPort(port);
  if (!path.empty()) return path;
  std::string variable = "PAGEWREN_COM" + std::to_string(port);
  if (const char* named = std::getenv(variable.c_str())) return named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

class PosixSerialDevice : public SerialDevice {
 public:
  ~PosixSerialDevice() override { Close(); }

  SerialOpen Open(int port, int baud) override {
    int fd = ::open(DeviceName(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      switch (errno) {
        case EACCES:
        case EPERM: return SerialOpen::kDenied;
        case EBUSY: return SerialOpen::kBusy;
        case ENOENT:
        case ENODEV:
        case ENXIO: return SerialOpen::kNoDevice;
        default: return SerialOpen::kCannotOpen;
      }
    }
    // The exclusive mark below does not hold against root: a lock on the device keeps another
    // driver off it all the same (a modem pool, a lost phone looked for on the other ports).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      return SerialOpen::kBusy;
    }
    // No sharing while open, as CreateFile grants it: another program's open then fails with
    // EBUSY. A pty may refuse this, which does no harm.
    ioctl(fd, TIOCEXCL);
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
      ::close(fd);
      return SerialOpen::kSettingsRefused;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, SpeedFor(baud));
    cfsetospeed(&tio, SpeedFor(baud));
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
      ::close(fd);
      return SerialOpen::kSettingsRefused;
    }
    tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    gone_ = false;
    SetDtr(true);
    SetRts(true);
    return SerialOpen::kOk;
  }

  bool Close() override {
    if (fd_ < 0) return true;
    // The exclusive mark stays on the terminal while any other descriptor of it is open (a
    // pty's other side, a getty): let it go, or the next program, this one again included, is
    // refused as non-root.
    ioctl(fd_, TIOCNXCL);
    if (::close(fd_) != 0 && errno != EINTR) return false;
    fd_ = -1;
    pending_write_.clear();
    return true;
  }

  bool IsOpen() const override { return fd_ >= 0; }

  bool ClearErrors(std::size_t* queued) override {
    int count = 0;
    if (ioctl(fd_, FIONREAD, &count) != 0) {
      NoteFailure(errno);
      count = 0;
    }
    *queued = count > 0 ? static_cast<std::size_t>(count) : 0;
    return false;  // termios reports no line errors without marking every byte
  }

  IoState StartRead(std::size_t n, std::string* out) override {
    out->assign(n, '\0');
    ssize_t got = ::read(fd_, &(*out)[0], n);
    if (got < 0) {
      out->clear();
      if (errno == EAGAIN) return IoState::kDone;
      NoteFailure(errno);
      return IoState::kFailed;
    }
    out->resize(static_cast<std::size_t>(got));
    return IoState::kDone;
  }

  IoState PollRead(std::string* out) override {
    out->clear();
    return IoState::kDone;
  }

  void WaitReadable(uint32_t ms) override {
    pollfd p{fd_, POLLIN, 0};
    // A signal may cut the wait short; the channel then simply waits again.
    if (::poll(&p, 1, static_cast<int>(ms)) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      gone_ = true;
      // A hung-up terminal reports so at once: without this pause a caller waiting for an
      // answer would spin.
      ::poll(nullptr, 0, static_cast<int>(ms));
    }
  }

  IoState StartWrite(const std::string& data, std::size_t* written) override {
    pending_write_ = data;
    pending_done_ = 0;
    return PollWrite(written);
  }

  IoState PollWrite(std::size_t* written) override {
    while (pending_done_ < pending_write_.size()) {
      ssize_t n = ::write(fd_, pending_write_.data() + pending_done_,
                          pending_write_.size() - pending_done_);
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return IoState::kPending;
        NoteFailure(errno);
        *written = pending_done_;
        return IoState::kFailed;
      }
      pending_done_ += static_cast<std::size_t>(n);
    }
    *written = pending_done_;
    return IoState::kDone;
  }

  void PurgeRead() override { tcflush(fd_, TCIFLUSH); }
  void PurgeWrite() override {
    tcflush(fd_, TCOFLUSH);
    pending_write_.clear();
    pending_done_ = 0;
  }

  void SetDtr(bool on) override { SetLine(TIOCM_DTR, on); }
  void SetRts(bool on) override { SetLine(TIOCM_RTS, on); }

  bool GetModemStatus(bool* dsr, bool* cts) override {
    int bits = 0;
    if (fd_ < 0 || ioctl(fd_, TIOCMGET, &bits) != 0) return false;
    *dsr = (bits & TIOCM_DSR) != 0;
    *cts = (bits & TIOCM_CTS) != 0;
    return true;
  }

  std::unique_ptr<ReadWatch> WatchReadable(std::function<void()> notice) override {
    if (fd_ < 0) return nullptr;
    return CreateFdReadWatch(fd_, std::move(notice));
  }

  bool Gone() const override { return gone_; }

  // The path is there and leads to a device (a link to a removed one leads nowhere).
  bool Present(int port) const override {
    struct stat st {};
    return ::stat(DeviceName(port).c_str(), &st) == 0;
  }

 private:
  // The errors that mean the device itself went away, not one transfer.
  void NoteFailure(int error) {
    if (error == EIO || error == ENXIO || error == ENODEV) gone_ = true;
  }

  void SetLine(int bit, bool on) {
    if (fd_ >= 0) ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
  }

  int fd_ = -1;
  std::string pending_write_;
  std::size_t pending_done_ = 0;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<SerialDevice> CreateSystemSerialDevice() {
  return std::make_unique<PosixSerialDevice>();
}

}  // namespace platform
