// The frame every public driver operation runs in.
#pragma once

class CMobile;

// Holds the driver for one operation: waits for a running one (at most about a second), then
// sets the busy flag and the last error 1; clears the busy flag on every way out. When the
// driver stayed busy it sends nothing: the frame is false and the last error is -9; while the
// link is lost, at once with -61. On the way out it looks for the signs of a lost link.
class OperationFrame {
 public:
  explicit OperationFrame(CMobile& mobile);
  ~OperationFrame();
  OperationFrame(const OperationFrame&) = delete;
  OperationFrame& operator=(const OperationFrame&) = delete;

  explicit operator bool() const { return owned_; }

 private:
  CMobile& mobile_;
  bool owned_;
};
