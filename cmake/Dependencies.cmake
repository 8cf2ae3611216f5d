# External libraries and programs. Each one the build or the tests need is
# found here, and a missing one stops the configuration with its package name.

function(vlink_require_library var name header package)
  find_library(${var}_LIB NAMES ${name})
  find_path(${var}_INCLUDE NAMES ${header} PATH_SUFFIXES libiberty)
  if(NOT ${var}_LIB OR NOT ${var}_INCLUDE)
    message(FATAL_ERROR "${name} not found: install the Debian package ${package} (scripts/install-deps)")
  endif()
  set(${var}_LIB ${${var}_LIB} PARENT_SCOPE)
  set(${var}_INCLUDE ${${var}_INCLUDE} PARENT_SCOPE)
endfunction()

function(vlink_require_program var package)
  find_program(${var} NAMES ${ARGN} PATHS /usr/lib/llvm-14/bin /usr/lib/llvm-14/build/utils/lit)
  if(NOT ${var})
    message(FATAL_ERROR "${ARGV2} not found: install the Debian package ${package} (scripts/install-deps)")
  endif()
endfunction()

# libbfd: reading objects, archives and linked images.
vlink_require_library(BFD bfd bfd.h binutils-dev)
# libiberty: getopt, pex_one, mkstemps, choose_tmpdir, xmalloc.
vlink_require_library(IBERTY iberty libiberty.h libiberty-dev)
# The ANTLR 3 C runtime and the tool that generates the link-script parser.
vlink_require_library(ANTLR3C antlr3c antlr3.h libantlr3c-dev)
vlink_require_program(ANTLR3_TOOL antlr3 antlr3)
# elfutils libelf: the stand-in linker and the test-object writer.
vlink_require_library(LIBELF elf libelf.h libelf-dev)

add_library(deps::bfd UNKNOWN IMPORTED)
set_target_properties(deps::bfd PROPERTIES IMPORTED_LOCATION ${BFD_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${BFD_INCLUDE})
add_library(deps::iberty UNKNOWN IMPORTED)
set_target_properties(deps::iberty PROPERTIES IMPORTED_LOCATION ${IBERTY_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${IBERTY_INCLUDE})
add_library(deps::antlr3c UNKNOWN IMPORTED)
set_target_properties(deps::antlr3c PROPERTIES IMPORTED_LOCATION ${ANTLR3C_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${ANTLR3C_INCLUDE})
add_library(deps::elf UNKNOWN IMPORTED)
set_target_properties(deps::elf PROPERTIES IMPORTED_LOCATION ${LIBELF_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${LIBELF_INCLUDE})

if(VLINK_TESTS)
  find_package(GTest REQUIRED)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  vlink_require_program(LIT llvm-14-tools lit.py lit llvm-lit)
  vlink_require_program(FILECHECK llvm-14-tools FileCheck)
  vlink_require_program(SPLIT_FILE llvm-14-tools split-file)
  vlink_require_program(NOT_TOOL llvm-14-tools not)
  # GNU cpp, the reference of the preprocessor's differential tests.
  vlink_require_program(GNU_CPP cpp cpp)
  # ar builds the archives the tests link.
  vlink_require_program(AR_TOOL binutils ar)
  # readelf shows what the test-object writer wrote.
  vlink_require_program(READELF binutils readelf)
  # objdump opens linked images through libbfd, as the driver does.
  vlink_require_program(OBJDUMP binutils objdump)
  # bash runs the commands of the manual's pages (tests/docs); GNU make
  # runs them too and reads back the dependency files the driver writes.
  vlink_require_program(BASH_TOOL bash bash)
  vlink_require_program(GNU_MAKE make make)
  # GNU ld and as write the real maps vmap's reader is checked against.
  vlink_require_program(GNU_LD binutils ld)
  vlink_require_program(GNU_AS binutils as)
  # Headless Chromium renders vmap's page for the DOM checks.
  vlink_require_program(CHROMIUM chromium chromium)
endif()
if(VLINK_BENCH)
  find_package(benchmark REQUIRED)
  # The benchmarks build archives, and measure vlink against objdump -h.
  vlink_require_program(AR_TOOL binutils ar)
  vlink_require_program(OBJDUMP binutils objdump)
endif()
