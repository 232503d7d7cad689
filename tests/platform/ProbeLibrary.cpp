// A tiny library for the loader tests; IV_PROBE_ORIGIN tells the copies apart.

extern "C" int ProbeOrigin() { return IV_PROBE_ORIGIN; }
