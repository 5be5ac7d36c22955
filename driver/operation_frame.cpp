#include "driver/operation_frame.h"

#include "base/result_codes.h"
#include "driver/mobile.h"

OperationFrame::OperationFrame(CMobile& mobile) : mobile_(mobile), owned_(false) {
  // While the link is lost nothing can reach the phone: say so at once rather than wait.
  if (mobile_.LinkLost()) {
    mobile_.last_error = rc::kLinkLost;
    return;
  }
  if (mobile_.WaitIdle()) {
    mobile_.last_error = rc::kBusy;
    return;
  }
  owned_ = true;
  mobile_.busy = 1;
  mobile_.last_error = rc::kOk;
}

OperationFrame::~OperationFrame() {
  if (!owned_) return;
  mobile_.busy = 0;
  mobile_.NoticeLostLink();
}
