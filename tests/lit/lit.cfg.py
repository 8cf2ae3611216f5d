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
config.substitutions.append(("%src", config.vlink_source_root))
config.substitutions.append(("%build", os.path.dirname(config.vlink_bin_dir)))
config.substitutions.append(("%python", config.python))
config.substitutions.append(("%gnu-ld", config.gnu_ld))
config.substitutions.append(("%gnu-as", config.gnu_as))
config.substitutions.append(("%chromium", config.chromium))
if config.sanitized:
    config.available_features.add("sanitized")
