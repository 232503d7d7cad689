#pragma once
// The opening of the display while the application object is made. Qt ends
// the process with a fatal message (an abort) when its platform cannot reach
// the display; while a DisplayOpening is in progress that message becomes
// the lines of the ignored arguments and one line on which displays were
// tried instead, and the process ends with status 1: a run that can show no
// window at all has failed. Qt's other messages of that time are held back
// and passed on once the display is open, so that a failed start says one
// thing. Costs nothing when the display is there: no connection of its own.

#include <string>

namespace iv {

class DisplayOpening {
 public:
  // Holds Qt's messages back until Opened() or the end of this object. One
  // at a time. `ignoredArguments` is written before the line when no display
  // opens.
  explicit DisplayOpening(std::string ignoredArguments);
  ~DisplayOpening();
  DisplayOpening(const DisplayOpening&) = delete;
  DisplayOpening& operator=(const DisplayOpening&) = delete;

  // The display is open: Qt's messages go where they went before, the held
  // ones first.
  void Opened();
};

}  // namespace iv
