"""Expectations of a scenario: failures, checks and bounded waits.

Every wait guards against a hang and never measures speed: it is sized for
one step (a program start, a box, a press) on a slow and loaded machine, and
multiplied by IV_TEST_TIME_FACTOR, which a sanitizer build sets (its
programs run several times slower).
"""

import os
import time

FACTOR = float(os.environ.get("IV_TEST_TIME_FACTOR") or 1)
WAIT = 30.0 * FACTOR  # seconds any single step may take
SETTLE = 1.0 * FACTOR  # seconds to let an input that must have no effect take effect


class Failure(Exception):
    """A scenario's expectation did not hold."""


class Timeout(BaseException):
    """The whole scenario ran out of time. Not an Exception, so that no probe
    that tolerates a vanished accessible swallows it."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def wait_until(probe, what, timeout=WAIT):
    """Polls probe() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.1)
