# lit configuration of the end-to-end tests. Tests name the programs
# plainly (vlink, vld, mkobj, FileCheck, split-file, not); the PATH below
# makes them this build's programs and the tools found at configure time.
import os
import lit.formats

config.name = "vlink"
config.test_format = lit.formats.ShTest(execute_external=False)
config.suffixes = [".test"]
config.test_source_root = os.path.dirname(__file__)
config.test_exec_root = config.vlink_obj_root
config.excludes = ["Inputs"]

tool_dirs = [config.vlink_bin_dir]
for tool in (config.filecheck, config.split_file, config.not_tool):
    d = os.path.dirname(tool)
    if d not in tool_dirs:
        tool_dirs.append(d)
config.environment["PATH"] = os.pathsep.join(tool_dirs + [os.environ.get("PATH", "")])
for var in ("TMPDIR", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "SOURCE_DATE_EPOCH"):
    if var in os.environ:
        config.environment[var] = os.environ[var]
config.environment["LC_ALL"] = "C"

config.substitutions.append(("%cpp", config.gnu_cpp))
config.substitutions.append(("%ar", config.ar_tool))
config.substitutions.append(("%readelf", config.readelf))
config.substitutions.append(("%objdump", config.objdump))
config.substitutions.append(("%make", config.gnu_make))
config.substitutions.append(("%src", config.vlink_source_root))
config.substitutions.append(("%build", os.path.dirname(config.vlink_bin_dir)))
config.substitutions.append(("%python", config.python))
config.substitutions.append(("%gnu-ld", config.gnu_ld))
config.substitutions.append(("%gnu-as", config.gnu_as))
config.substitutions.append(("%chromium", config.chromium))
if config.sanitized:
    config.available_features.add("sanitized")

# The write-error tests fill a small tmpfs; only a process that may mount
# one can run them.
def can_mount_tmpfs():
    import subprocess, tempfile
    probe = tempfile.mkdtemp(prefix="vlink-tmpfs-probe.")
    try:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8k", "tmpfs", probe],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            return mounted.stderr.strip() or "mount failed"
        subprocess.run(["umount", probe], check=True)
        return None
    except OSError as e:
        return str(e)
    finally:
        os.rmdir(probe)

tmpfs_problem = can_mount_tmpfs()
if tmpfs_problem is None:
    config.available_features.add("tmpfs")
else:
    lit_config.note("the tests that fill a tmpfs are skipped: cannot mount one (%s)" % tmpfs_problem)
