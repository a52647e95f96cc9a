#!/usr/bin/python3
# Starts Debian's Orca with its debug log going to the file named first, one line at a time, so
# that a test reading the log sees every "SPEECH OUTPUT" line as soon as Orca speaks it. Orca's
# own --debug-file is block-buffered and loses the last lines when Orca is ended.
# Usage: orca_launch.py LOG_FILE
import runpy
import sys

from orca import debug

debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
sys.argv = ["orca"]
runpy.run_path("/usr/bin/orca", run_name="__main__")
