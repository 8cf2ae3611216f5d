"""Runs a command, sends it a signal once a marker file exists, and prints
how the command ended ("signal N" or "exit N").

usage: signal_during.py MARKER SIGNAL [--ignored] -- COMMAND [ARG...]

With --ignored the command starts with SIGNAL ignored, as under nohup or
in the background of a shell without job control. Otherwise it starts
with the default action, whatever the test harness had.
"""
import os
import signal
import subprocess
import sys
import time

marker, signame = sys.argv[1], sys.argv[2]
rest = sys.argv[3:]
ignored = False
if rest and rest[0] == "--ignored":
    ignored = True
    rest = rest[1:]
assert rest and rest[0] == "--"
command = rest[1:]
sig = getattr(signal, signame)


def start_state():
    signal.signal(sig, signal.SIG_IGN if ignored else signal.SIG_DFL)


child = subprocess.Popen(command, preexec_fn=start_state)
deadline = time.time() + 60
while not os.path.exists(marker):
    if child.poll() is not None or time.time() > deadline:
        print("marker never appeared; command ended with", child.poll())
        sys.exit(1)
    time.sleep(0.02)
os.kill(child.pid, sig)
status = child.wait()
print("signal %d" % -status if status < 0 else "exit %d" % status)
