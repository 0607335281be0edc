// A CameraWindow for tests: records every call in order, resets the state it
// belongs to as the real window does, and answers every message with OK/Yes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "vistrel/state.h"
#include "vistrel/window.h"

namespace vistrel::testing {

struct RecordedMessage {
  std::string text;
  std::string title;
  MessageKind kind;
  bool operator==(const RecordedMessage&) const = default;
};

inline void PrintTo(const RecordedMessage& message, std::ostream* out) {
  *out << "{\"" << message.text << "\", \"" << message.title << "\", kind " << static_cast<int>(message.kind) << "}";
}

class CameraWindowRecorder : public CameraWindow {
 public:
  explicit CameraWindowRecorder(CameraState& state) : state_(state) {}

  void ResetFields() override {
    ResetState(state_);
    calls.push_back("ResetFields");
  }
  void SetTitle(const std::string& title) override { calls.push_back("SetTitle " + title); }
  void Repaint() override { calls.push_back("Repaint"); }
  bool ShowMessage(const std::string& text, const std::string& title, MessageKind kind) override {
    messages.push_back({text, title, kind});
    calls.push_back("ShowMessage " + title);
    return true;
  }
  void RefreshControls() override { calls.push_back("RefreshControls"); }
  void SetProgressRange(int low, int high) override {
    calls.push_back("SetProgressRange " + std::to_string(low) + " " + std::to_string(high));
  }
  void SetProgressStep(int step) override { calls.push_back("SetProgressStep " + std::to_string(step)); }
  void SetProgressPosition(int position) override {
    calls.push_back("SetProgressPosition " + std::to_string(position));
  }
  void StepProgress() override { calls.push_back("StepProgress"); }

  void Clear() {
    calls.clear();
    messages.clear();
  }

  std::vector<std::string> calls;
  std::vector<RecordedMessage> messages;

 private:
  CameraState& state_;
};

// Binds a Unix socket at `path`; returns its descriptor, -1 on failure.
int MakeSocketFile(const std::string& path);

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace vistrel::testing
