/*
 * Imitates infrared sockets in memory: each socket works on a shared FakeIrdaAir, where a test
 * sets what succeeds and reads back what was done. Create has to come before the other operations
 * succeed, and Connect before bytes move through Receive and Send. Whether a socket is held,
 * connected or reset is its own state, while the link flag lies on the air, so it can be cut from
 * outside. What Send accepts goes to the on_write callback, which may put a reply into input for
 * Receive.
 */
#include "tests/support/fake_irda.h"

#include <algorithm>

namespace testing_support {

// No socket is told: a connected one learns of the reset at its next Probe. With the list empty,
// Connect fails too until a phone is put back in range.
void FakeIrdaAir::Drop() {
  linked = false;
  in_range.clear();
}

namespace {

class FakeIrdaSocket : public platform::IrdaSocket {
 public:
  explicit FakeIrdaSocket(std::shared_ptr<FakeIrdaAir> air) : air_(std::move(air)) {}
  ~FakeIrdaSocket() override {
    if (held_) Release();
  }

  bool LibraryStarted() const override { return air_->library_started; }

  bool Create() override {
    // The old socket is released first, so creating twice leaves sockets_held one higher and not
    // two. This happens even if the creation then fails.
    if (held_) Release();
    if (!air_->library_started || !air_->can_create) return false;
    held_ = true;
    reset_ = false;
    ++air_->sockets_held;
    return true;
  }
  bool Close() override {
    if (!held_ || air_->refuse_close) return false;
    Release();
    return true;
  }
  bool Held() const override { return held_; }
  // True also for a socket that is not held. A dropped link shows here only after Probe has
  // noticed it.
  bool LinkLost() const override { return !held_ || reset_; }

  bool EnumerateDevices(std::size_t room, std::vector<uint32_t>* devices) override {
    ++air_->enumerations;
    devices->clear();
    if (!held_ || air_->enumeration_fails) return false;
    for (const FakeIrdaPhone& phone : air_->in_range)
      if (devices->size() < room) devices->push_back(phone.id);
    return true;
  }

  bool QueryIas(uint32_t device, const std::string& class_name, const std::string& attribute,
                platform::IasValue* value) override {
    // Recorded before the checks, so queries that fail are in the list as well.
    air_->ias_queries.push_back(std::to_string(device) + "/" + class_name + "/" + attribute);
    const FakeIrdaPhone* phone = Find(device);
    if (!held_ || !phone || !phone->has_ircomm || class_name != "IrDA:IrCOMM" ||
        attribute != "Parameters")
      return false;
    value->type = phone->ias_type;
    value->octets = phone->parameters;
    return true;
  }

  bool SetNineWireMode() override {
    if (!held_ || air_->refuse_nine_wire) return false;
    ++air_->nine_wire_set;
    return true;
  }

  bool Connect(uint32_t device, const std::string& service) override {
    const FakeIrdaPhone* phone = Find(device);
    if (!held_ || !phone || !phone->accepts_connect || service != "IrDA:IrCOMM") return false;
    air_->connects.push_back(device);
    air_->linked = true;
    connected_ = true;
    return true;
  }

  bool Probe() override {
    air_->clock.Sleep(1);
    if (!held_ || !connected_) return false;
    // The reset sticks until the next Create: linking the air again does not revive this socket.
    if (!air_->linked) reset_ = true;
    return !reset_;
  }

  std::size_t BytesWaiting() override { return Usable() ? air_->input.size() : 0; }

  bool Receive(std::size_t max, std::string* data) override {
    data->clear();
    // Failure is only for an unusable link or a forced error; with nothing waiting, the call
    // succeeds and gives an empty string.
    if (!Usable() || air_->receive_fails) return false;
    *data = air_->input.substr(0, max);
    air_->input.erase(0, data->size());
    return true;
  }

  int Send(const std::string& data) override {
    if (!Usable() || air_->send_bound == 0) return -1;
    // A send may be partial: with a bound of 4, ten bytes return 4 and the caller has to send the
    // other six.
    const std::string sent = data.substr(0, std::min(data.size(), air_->send_bound));
    air_->written += sent;
    if (air_->on_write) air_->on_write(sent);
    return static_cast<int>(sent.size());
  }

 private:
  const FakeIrdaPhone* Find(uint32_t device) const {
    for (const FakeIrdaPhone& phone : air_->in_range)
      if (phone.id == device) return &phone;
    return nullptr;
  }
  bool Usable() const { return held_ && connected_ && air_->linked; }
  // Only a connected socket takes the link down with it, so releasing an idle one leaves another's
  // link alone. Callers check held_ first, or sockets_held would be counted down twice.
  void Release() {
    if (connected_) air_->linked = false;
    held_ = false;
    connected_ = false;
    --air_->sockets_held;
  }

  std::shared_ptr<FakeIrdaAir> air_;
  bool held_ = false;
  bool connected_ = false;
  bool reset_ = false;
};

}  // namespace

std::unique_ptr<platform::IrdaSocket> MakeFakeIrdaSocket(std::shared_ptr<FakeIrdaAir> air) {
  return std::make_unique<FakeIrdaSocket>(std::move(air));
}

}  // namespace testing_support
