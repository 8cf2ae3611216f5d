"""Runs a command with TMPDIR on a tmpfs that has one free page left, then
prints its standard error, its status and what is left on the tmpfs
besides the file that fills it ("left: NAMES"). The tmpfs is always
unmounted again.

usage: full_tmpfs.py MOUNTPOINT -- COMMAND [ARG...]
"""
import os
import subprocess
import sys

point = sys.argv[1]
command = sys.argv[3:]
os.makedirs(point, exist_ok=True)
subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8k", "tmpfs", point], check=True)
try:
    with open(os.path.join(point, "fill"), "wb") as f:
        f.write(b"\0" * 4096)
    p = subprocess.run(command, env=dict(os.environ, TMPDIR=point), capture_output=True,
                       text=True)
    sys.stdout.write(p.stderr)
    print("status %d" % p.returncode)
    print("left: %s" % " ".join(sorted(n for n in os.listdir(point) if n != "fill")))
finally:
    subprocess.run(["umount", point], check=True)
