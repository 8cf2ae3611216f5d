"""Runs a command with DIR first on the executable search path, its
standard error merged into its standard output, and then prints how it
ended: "status N".

usage: run_status.py DIR -- COMMAND [ARG...]
"""
import os
import subprocess
import sys

if len(sys.argv) < 4 or sys.argv[2] != "--":
    sys.exit(__doc__)
env = dict(os.environ)
env["PATH"] = os.path.abspath(sys.argv[1]) + os.pathsep + env.get("PATH", "")
sys.stdout.flush()
status = subprocess.call(sys.argv[3:], env=env, stderr=subprocess.STDOUT)
print("status %d" % status if status >= 0 else "signal %d" % -status)
