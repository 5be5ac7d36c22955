#include "tests/support/simulated_phone.h"

#include <gtest/gtest.h>

namespace testing_support {

// Lives as long as the hooks that point at it may run.
struct SimulatedPhone::Shared {
  Shared(FakeSystem& system, const phonesim::Profile& p)
      : line(system.line), model(system.clock, p) {}
  std::shared_ptr<FakeSerialLine> line;
  phonesim::PhoneModel model;

  void Flush() {
    for (const phonesim::Output& out : model.TakeDue()) line->Feed(out.bytes);
  }
};

namespace {

phonesim::Profile Named(const std::string& name) {
  phonesim::Profile profile;
  if (!phonesim::FindProfile(name, &profile)) ADD_FAILURE() << "no phone profile " << name;
  return profile;
}

}  // namespace

SimulatedPhone::SimulatedPhone(FakeSystem& system, const std::string& profile_name)
    : SimulatedPhone(system, Named(profile_name)) {}

SimulatedPhone::SimulatedPhone(FakeSystem& system, const phonesim::Profile& profile)
    : shared_(std::make_shared<Shared>(system, profile)) {
  std::weak_ptr<Shared> weak = shared_;
  shared_->line->dsr = shared_->line->cts = true;
  shared_->line->on_write = [weak](const std::string& bytes) {
    if (auto s = weak.lock()) {
      s->model.Receive(bytes);
      s->Flush();
    }
  };
  shared_->model.SetOutputListener([weak] {
    if (auto s = weak.lock()) s->Flush();
  });
  // The hook outlives the phone harmlessly: it only holds a weak pointer.
  system.clock.on_advance.push_back([weak](uint32_t) {
    if (auto s = weak.lock()) s->Flush();
  });
}

SimulatedPhone::~SimulatedPhone() {
  shared_->line->on_write = nullptr;
  shared_->model.SetOutputListener(nullptr);
}

phonesim::PhoneModel& SimulatedPhone::model() { return shared_->model; }

const std::vector<phonesim::TranscriptEntry>& SimulatedPhone::Transcript() const {
  return shared_->model.Transcript();
}

std::vector<std::string> SimulatedPhone::Commands() const { return shared_->model.Commands(); }

std::string SimulatedPhone::TranscriptText() const {
  std::string text;
  for (const phonesim::TranscriptEntry& entry : Transcript())
    text += phonesim::FormatTranscriptEntry(entry) + "\n";
  return text;
}

void SimulatedPhone::InjectLineError() { shared_->line->line_error = true; }

void SimulatedPhone::DropLine() {
  shared_->model.DropLine();
  shared_->line->dsr = shared_->line->cts = false;
}

void SimulatedPhone::RestoreLine() {
  shared_->model.RestoreLine();
  shared_->line->dsr = shared_->line->cts = true;
}

void SimulatedPhone::Flush() { shared_->Flush(); }

}  // namespace testing_support
