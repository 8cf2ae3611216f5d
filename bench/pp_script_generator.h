#ifndef VLINK_BENCH_PP_SCRIPT_GENERATOR_H
#define VLINK_BENCH_PP_SCRIPT_GENERATOR_H

// The generator of large link scripts for the preprocessor benchmarks:
// main.link includes a guarded header of macros (inc/common.h) and every
// part file several times; the parts use the macros in nested invocations
// and choose their lines with conditionals. 120 parts, each included three
// times, give about 7 MB of preprocessed text; the size grows in proportion
// to the parts and to the inclusions.

#include <filesystem>
#include <fstream>
#include <string>

namespace pp_bench {

namespace fs = std::filesystem;

constexpr int kLinesPerPart = 300;
constexpr int kIncludesPerPart = 3;

inline void write(const fs::path &p, const std::string &text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Builds the script of `parts` part files, each included `includes` times,
// in dir.
inline void generate(const fs::path &dir, int parts, int includes = kIncludesPerPart) {
  fs::create_directories(dir / "inc");
  write(dir / "inc" / "common.h",
        "#ifndef COMMON_H\n"
        "#define COMMON_H\n"
        "#define CAT(a, b) a ## b\n"
        "#define XCAT(a, b) CAT(a, b)\n"
        "#define STR(x) #x\n"
        "#define XSTR(x) STR(x)\n"
        "#define ADDR(base, off) ((base) + (off))\n"
        "#define SIZE(k) ADDR(0x100, (k) * 0x40)\n"
        "#define RAM(name) XCAT(name, _ram)\n"
        "#define ROM(name) XCAT(name, _rom)\n"
        "#define REGIONS(name) RAM(name), ROM(name)\n"
        "#define SEG(name, prio, ...) SEGMENT XCAT(seg_, name) prio __VA_ARGS__;\n"
        "#define DEFREGION(name, base, k) REGION RAM(name) ADDR(base, 0) ADDR(base, SIZE(k)) CODE;\n"
        "#endif\n");
  std::string main = "/* generated link script */\n#include \"common.h\"\nCHIP vel400;\n";
  for (int p = 0; p < parts; ++p) {
    std::string part = "// part " + std::to_string(p) + "\n";
    part += "#define PART " + std::to_string(p) + "\n";
    for (int l = 0; l < kLinesPerPart; ++l) {
      std::string n = "p" + std::to_string(p) + "_" + std::to_string(l);
      switch (l % 4) {
      case 0:
        part += "#if (PART + " + std::to_string(l) + ") % 3 == 0\n";
        part += "DEFREGION(" + n + ", 0x" + std::to_string(1000 + l) + ", " + std::to_string(l) +
                ")\n#elif defined(COMMON_H) && PART > 2\n";
        part += "SEG(" + n + ", 10, REGIONS(" + n + "))\n#else\n";
        part += "SEG(" + n + ", 20, keep REGIONS(" + n + "))\n#endif\n";
        break;
      case 1:
        part += "SEG(" + n + ", " + std::to_string(l) + ", balanced, REGIONS(" + n + "), RAM(x" +
                n + "))   /* comment " + n + " */\n";
        break;
      case 2:
        part += "DEFREGION(XCAT(r, " + n + "), ADDR(0x" + std::to_string(l) + ", PART), " +
                std::to_string(l % 17) + ")\n";
        break;
      default:
        part += "START XCAT(entry_, " + n + "); // " + n + "\n\n\n";
        break;
      }
    }
    part += "#undef PART\n";
    write(dir / ("part" + std::to_string(p) + ".link"), part);
    for (int k = 0; k < includes; ++k)
      main += "#include \"part" + std::to_string(p) + ".link\"\n";
  }
  write(dir / "main.link", main);
}

} // namespace pp_bench

#endif
