#!/usr/bin/python3
# Starts Debian's Orca with its debug log going to the file named first, one line at a time, so
# that a test reading the log sees every "SPEECH OUTPUT" line as soon as Orca speaks it. Orca's
# own --debug-file is block-buffered and loses the last lines when Orca is ended.
# Orca refuses to start while any other Orca of the same user runs anywhere on the machine, the
# user's own screen reader or a test run beside this one; this one looks for others on its own
# session bus alone, where another Orca would indeed speak over it.
# Usage: orca_launch.py LOG_FILE
import os
import sys

from orca import debug

debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
sys.argv = ["orca"]


def orcas_on_this_session_bus():
    bus = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "").encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/comm", "rb") as comm, open(f"/proc/{pid}/environ", "rb") as environ:
                if comm.read().strip() == b"orca" and b"DBUS_SESSION_BUS_ADDRESS=" + bus in environ.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass  # gone, or not ours to read
    return found


orca = {"__name__": "orca_launched", "__file__": "/usr/bin/orca"}
with open("/usr/bin/orca") as script:
    exec(compile(script.read(), "/usr/bin/orca", "exec"), orca)
orca["otherOrcas"] = orcas_on_this_session_bus
sys.exit(orca["main"]())
