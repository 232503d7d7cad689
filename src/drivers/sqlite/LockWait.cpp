#include "LockWait.h"

#include <algorithm>
#include <array>
#include <thread>

namespace sqlitedrv {

void LockWait::StatementStarts() {
  if (!shared_) deadline_ = Clock::now() + kLockWait;
}

void LockWait::StartShared() {
  shared_ = true;
  deadline_ = Clock::now() + kLockWait;
}

int LockWait::OnBusy(void* context, int tries) {
  const auto& wait = *static_cast<const LockWait*>(context);
  // Short sleeps first, as a lock is mostly held a moment, then a tenth of
  // a second at a time; never past the deadline.
  static constexpr std::array<int, 12> kSleeps{1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  const auto left = wait.deadline_ - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  const std::chrono::milliseconds sleep{
      kSleeps[std::min<std::size_t>(static_cast<std::size_t>(tries), kSleeps.size() - 1)]};
  std::this_thread::sleep_for(std::min<Clock::duration>(left, sleep));
  return 1;
}

}  // namespace sqlitedrv
