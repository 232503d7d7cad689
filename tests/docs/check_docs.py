#!/usr/bin/env python3
"""The user's documents against what the program does: each document's sed
line makes a registry file out of the example that names the user's own
files and leaves its comments alone; the box texts they quote are those the
program shows; the changelog names every driver of the deployed
dbxdrivers.ini; every relative link and #anchor of the README, the pages
of docs/, bench/README.md and tests/README.md resolves (doc_links.py).

usage: check_docs.py SOURCE_DIR DEPLOY_DIR"""

import configparser
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_links  # noqa: E402

source, deploy = sys.argv[1], sys.argv[2]
failures = []


def read(path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return f.read()


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures.append(what)


# Each document's sed line, run as the user's shell runs it.
example = os.path.join(source, "docs/examples/registry.reg")
comments = [line for line in read("docs/examples/registry.reg").splitlines()
            if line.startswith(";") and not line.startswith(';"')]
for document in ("docs/user-guide.md", "packaging/issueview.1.in"):
    text = read(document).replace("\\e", "\\")
    found = re.search(r'^sed ("(?:[^"\\]|\\.)*")', text, re.M)
    check(found is not None, f"{document} has a sed line")
    if not found:
        continue
    made = subprocess.run(["sh", "-c", f'sed {found.group(1)} "$0"', example], check=True,
                          capture_output=True, text=True,
                          env=dict(os.environ, HOME="/home/ann")).stdout
    check('"Connection Registry File"="/home/ann/.config/issueview/dbxconnections.ini"' in made,
          f"{document}'s sed line names the user's connection file")
    check(';"Driver Registry File"="/home/ann/.config/issueview/dbxdrivers.ini"' in made,
          f"{document}'s sed line names the user's driver file in its commented value")
    check(all(line in made.splitlines() for line in comments),
          f"{document}'s sed line leaves the file's comments alone")

# Box texts as the program shows them, period included.
for document, quoted in (
        ("docs/user-guide.md", "SQLDataSet1: Cannot\nperform this operation on an open dataset."),
        ("packaging/issueview.1.in", '"SQLDataSet1: Cannot perform this operation on an open dataset."'),
        ("docs/user-guide.md", '"Missing Database property."'),
        ("docs/user-guide.md", "| Driver/Connection Registry File '...' not found |"),
        ("docs/user-guide.md", "| SQLConnection1: DLL/Shared Library Name not Set |"),
):
    check(quoted in read(document), f"{document} quotes {quoted!r}")

# psqlODBC's log in /tmp: the guide says why and how it is turned off.
guide = read("docs/user-guide.md")
check("CommLog=1" in guide and "sed -i 's/^CommLog=1$/CommLog=0/' /etc/odbcinst.ini" in guide,
      "the user guide says why and how psqlODBC's CommLog is turned off")

# Every driver section of the deployed dbxdrivers.ini is named in the changelog.
drivers = configparser.ConfigParser(comment_prefixes=(";",))
drivers.read(os.path.join(deploy, "dbxdrivers.ini"))
changelog = read("debian/changelog")
check(len(drivers.sections()) >= 4, "the deployed dbxdrivers.ini has the driver sections")
for section in drivers.sections():
    check(re.search(rf"\b{re.escape(section)}\b", changelog) is not None,
          f"the changelog names the {section} driver")

# Every link of the documents resolves, to a file of the tree and a heading.
documents = ["README.md", "bench/README.md"] + sorted(
    os.path.relpath(path, source) for path in glob.glob(os.path.join(source, "docs", "*.md")))
if os.path.exists(os.path.join(source, "tests/README.md")):
    documents.append("tests/README.md")
broken = doc_links.broken_links(source, documents)
for link in broken:
    check(False, f"the link resolves: {link}")
check(len(documents) >= 3, f"the links of {len(documents)} documents are resolved: {' '.join(documents)}")

sys.exit(1 if failures else 0)
