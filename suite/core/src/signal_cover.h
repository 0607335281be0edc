// The process's one cover of a temporary file against SIGINT, SIGTERM and
// SIGHUP, shared by the file replacement and the series frame writer: while
// a name is covered, each of the three signals removes that file, gives the
// signal back its previous action and raises it again, so it takes its
// previous course (for the default, the end of the process). A signal that
// was ignored (nohup) stays ignored and is not covered.
//
// Take, Release and Cover must be called with the three signals blocked
// (SignalsBlocked), so the handler never sees half a change; Uncover is a
// single store and may be called at any time.
#pragma once

#include <signal.h>

#include <string>

namespace suite::signal_cover {

// The three signals blocked for the life of the object.
class SignalsBlocked {
 public:
  SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
  ~SignalsBlocked();

 private:
  sigset_t previous_;
};

// Takes the cover for its caller: installs the handler for every covered
// signal that is not ignored. Returns false, with nothing changed, when the
// cover is held already (only one holder at a time).
bool Take();

// Gives every covered signal its previous action and the cover back.
void Release();

// Makes `name` the file a signal removes. Returns false (and covers none)
// for a name longer than the handler's buffer. The cover must be held.
bool Cover(const std::string& name);

// Covers no file any more; the cover stays held.
void Uncover();

}  // namespace suite::signal_cover
