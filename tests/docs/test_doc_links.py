#!/usr/bin/env python3
"""The link check against documents whose broken links are known: it finds
each of them, and nothing else (links/guide.md and links/sub/page.md).

usage: test_doc_links.py"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_links  # noqa: E402

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "links")
found = doc_links.broken_links(here, ["guide.md", "sub/page.md"])
expected = [
    "guide.md: #connecting (no heading with that anchor)",
    "guide.md: sub/missing.md (no such file)",
    "guide.md: sub/page.md#nowhere (no heading with that anchor)",
    "guide.md: sub/picture.png#top (an anchor in a file that has no headings)",
    "guide.md: ../../../../../../../etc/passwd (outside the source tree)",
    "guide.md: #not-a-heading (no heading with that anchor)",
    "guide.md: #not-here (no heading with that anchor)",
    'guide.md: see "Errors and what they mean" (no such heading)',
]
for line in found:
    print(line)
missing = [e for e in expected if e not in found]
extra = [f for f in found if f not in expected]
for line in missing:
    print("FAILED: not found: " + line)
for line in extra:
    print("FAILED: found, though it resolves: " + line)
sys.exit(1 if missing or extra else 0)
