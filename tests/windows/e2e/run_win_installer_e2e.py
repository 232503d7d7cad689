#!/usr/bin/env python3
"""The Windows installer under wine: run silently (/S) into the tests' wine
prefix for all users or for the current user, the installed program shows
the demo value, the installer and the program carry the icon and the
version information, and the uninstaller, run silently too, leaves nothing
behind.

    run_win_installer_e2e.py --list
    run_win_installer_e2e.py --installer EXE --version VERSION --windres WINDRES
                             --driver EXE --wine64 WINE64 --prefix DIR [--timeout S] SCENARIO
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
import run_win_e2e  # noqa: E402
from expect import WAIT, check, check_equal  # noqa: E402
from run_win_e2e import (DEMO_VALUE, Driver, close_with_status_0, connect_and_show,  # noqa: E402
                         windows_path)

UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\issueview"
INSTALLED = ("issueview.exe", "dbxsqlite.dll", "dbxpg.dll", "dbxmysql.dll", "dbxodbc.dll",
             "sqlite3.dll", "libpq.dll", "libmariadb.dll", "dbxdrivers.ini", "dbxconnections.ini",
             "demo.db", "uninstall.exe")


def unix_path(prefix, path):
    """The file of the prefix's drive C: that `path` ("C:\\...") names."""
    check(path[:3].upper() == "C:\\", f"{path!r} is not on drive C:")
    return os.path.join(prefix, "drive_c", *path[3:].split("\\"))


def prefix_files(prefix):
    """Every file and folder of the prefix's drive C:, but the temporary
    folders (the uninstaller runs from a copy there, as Windows' do) and
    wine's own Windows folder."""
    root = os.path.join(prefix, "drive_c")
    found = set()
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        parts = relative.lower().split(os.sep)
        if parts[0] == "windows" or "temp" in parts:
            subfolders[:] = []
            continue
        found.update(os.path.join(relative, name) for name in subfolders + files)
    return found


def registry_values(session, root):
    """The uninstall entry's values under `root` (HKLM or HKCU), {} without one."""
    done = subprocess.run([session.args.wine64, "reg", "query", f"{root}\\{UNINSTALL_KEY}"],
                          env=session.env, timeout=WAIT, capture_output=True, text=True)
    values = {}
    for line in done.stdout.splitlines() if done.returncode == 0 else ():
        fields = line.strip().split(None, 2)
        if len(fields) == 3 and fields[1].startswith("REG_"):
            values[fields[0]] = fields[2]
    return values


def check_resources(args, path):
    """The program file carries an icon and the version information of this
    version (read by the toolchain's resource compiler)."""
    done = subprocess.run([args.windres, "-i", path, "-J", "coff", "-O", "rc"], timeout=WAIT,
                          capture_output=True, text=True)
    check_equal(done.returncode, 0, f"windres on {path}: {done.stderr}")
    name = os.path.basename(path)
    check("/* RT_GROUP_ICON */" in done.stdout, f"{name} has no icon")
    for key in ("FileVersion", "ProductVersion"):
        check(f'VALUE "{key}", "{args.version}"' in done.stdout, f"{name} lacks {key} {args.version}")


def run_to_end(session, *argv):
    """A program of the prefix run to its end, with every process it started
    (the uninstaller goes on in a copy of itself)."""
    done = subprocess.run([session.args.wine64, *argv], env=session.env, timeout=4 * WAIT,
                          capture_output=True, text=True)
    check_equal(done.returncode, 0, f"the exit status of {argv[0]} {' '.join(argv[1:])}")
    subprocess.run([session.wineserver(), "-w"], env=session.env, timeout=4 * WAIT)


# How the installer is run: label, its option, the registry root of the
# uninstall entry, the Start menu's folder, what the installed folder's path
# ends with.
MODES = [
    ("all_users", "/AllUsers", "HKLM", "ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
     "C:\\Program Files\\issueview"),
    ("current_user", "/CurrentUser", "HKCU", "AppData\\Roaming\\Microsoft\\Windows\\Start Menu"
     "\\Programs", "\\AppData\\Local\\Programs\\issueview"),
]


def mode_row(row):
    _label, option, root, start_menu, folder_end = row

    def scenario(session, args):
        session.registry(None)
        before = prefix_files(args.prefix)
        run_to_end(session, windows_path(args.installer), "/S", option)
        entry = registry_values(session, root)
        folder = entry.get("InstallLocation", "")
        check(folder.endswith(folder_end), f"installed in {folder!r}, not in ...{folder_end}")
        check_equal(entry.get("DisplayVersion"), args.version, "the listed version")
        check_equal(entry.get("UninstallString"), f'"{folder}\\uninstall.exe" {option}',
                    "the uninstall command")
        installed = unix_path(args.prefix, folder)
        check_equal(sorted(os.listdir(installed)), sorted(INSTALLED), "the installed files")
        for program in (args.installer, os.path.join(installed, "issueview.exe")):
            check_resources(args, program)
        added = prefix_files(args.prefix) - before
        shortcut = [name for name in added if name.replace(os.sep, "\\").endswith(
            f"{start_menu}\\issueview.lnk")]
        check(shortcut, f"no Start-menu entry under {start_menu} among {sorted(added)}")
        # The registry values are the user's: the installer sets none.
        check(subprocess.run([args.wine64, "reg", "query", run_win_e2e.SETTINGS_KEY],
                             env=session.env, timeout=WAIT, capture_output=True).returncode != 0,
              "the installer wrote the settings key")

        driver = Driver(session, folder + "\\issueview.exe")
        try:
            check_equal(connect_and_show(driver), DEMO_VALUE, "the installed program's value")
            close_with_status_0(driver)
        finally:
            driver.stop()
        subprocess.run([session.wineserver(), "-w"], env=session.env, timeout=4 * WAIT)

        run_to_end(session, folder + "\\uninstall.exe", "/S", option)
        check_equal(registry_values(session, root), {}, "the uninstall entry after uninstalling")
        check_equal(sorted(prefix_files(args.prefix) - before), [],
                    "what the uninstaller left behind")

    return scenario


SCENARIOS = {f"win.installer.{row[0]}": mode_row(row) for row in MODES}

if __name__ == "__main__":
    sys.exit(run_win_e2e.main(SCENARIOS, ("--installer", "--version", "--windres")))
