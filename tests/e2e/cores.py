"""Copies of a password in a core of a live process, taken as a root
debugger takes one (gdb's gcore): what a bug report's core would hold.

A hit is counted in UTF-8 and in UTF-16LE (the ODBC driver hands texts on as
UTF-16), each with the bytes before it, which tell where a copy came from
("Password=" a parameter line or the file's text)."""

import os
import shutil
import subprocess


def can_take_cores():
    """Why a core cannot be taken here, or "" when it can."""
    if os.geteuid() != 0:
        return "a core of a process that is not dumpable needs root"
    if not shutil.which("gdb"):
        return "gdb is not installed"
    return ""


def take_core(pid, path, timeout):
    """Writes a core of the live process `pid` to `path` (gdb -batch -ex gcore);
    the process goes on once gdb has let it go."""
    subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", f"gcore {path}"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT, timeout=timeout,
                   check=False)
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        raise RuntimeError(f"gdb wrote no core of process {pid}")


def copies(core_path, secret):
    """Each copy of `secret` in the core: (form, offset, the 24 bytes before it)."""
    forms = {"UTF-8": secret.encode("utf-8"), "UTF-16LE": secret.encode("utf-16-le")}
    with open(core_path, "rb") as f:
        data = f.read()
    found = []
    for form, needle in forms.items():
        at = data.find(needle)
        while at >= 0:
            found.append((form, at, data[max(0, at - 24):at]))
            at = data.find(needle, at + 1)
    return found
