# Runs a command with its standard output and error passed through, then
# prints "exit status: N" on standard output and succeeds, so that a test
# can check the exact status of a program that is meant to fail.
import subprocess
import sys

sys.stdout.flush()
status = subprocess.call(sys.argv[1:])
print("exit status: %d" % status)
