# A stand-in for vld, installed as "vld" first on the search path: it runs
# the build's vld with the same words and, in the final link only (not for
# a prelink or trial script), then ends as FAKE_VLD_END says: an exit code,
# or "signal" to be killed.
import os
import shutil
import signal
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
rest = os.pathsep.join(d for d in os.environ["PATH"].split(os.pathsep)
                       if os.path.abspath(d) != here)
real = shutil.which("vld", path=rest)
status = subprocess.call([real] + sys.argv[1:])
if status != 0:
    sys.exit(status)
script = sys.argv[sys.argv.index("-T") + 1]
name = os.path.basename(script)
if name.startswith("prelink.") or name.startswith("relax."):
    sys.exit(0)
end = os.environ["FAKE_VLD_END"]
print("fake vld: ending with " + end)
sys.stdout.flush()
if end == "signal":
    os.kill(os.getpid(), signal.SIGKILL)
sys.exit(int(end))
