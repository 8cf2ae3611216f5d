# A stand-in for vld, installed as "vld" first on the search path: it runs
# the build's vld with the same words and then, in the run of the stage
# that STAGE names (prelink or relax, from the script's name), says so on
# standard error and spoils that run as STAGE_MODE says: "fail" ends with
# exit code 3, "remove" removes the output image and ends with 0, "kill"
# ends by the signal SIGKILL, as a crashed linker would. Other runs end as
# the real vld did.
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
script = os.path.basename(sys.argv[sys.argv.index("-T") + 1])
output = sys.argv[sys.argv.index("-o") + 1]
stage = os.environ["STAGE"]
if not script.startswith(stage + "."):
    sys.exit(0)
mode = os.environ["STAGE_MODE"]
sys.stderr.write("stand-in: %s run spoilt (%s)\n" % (stage, mode))
if mode == "fail":
    sys.exit(3)
if mode == "kill":
    sys.stderr.flush()
    os.kill(os.getpid(), signal.SIGKILL)
os.remove(output)
sys.exit(0)
