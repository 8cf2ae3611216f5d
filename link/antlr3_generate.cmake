# Runs the ANTLR 3 tool on the link-script grammar (cmake -P script mode).
#   ANTLR3_TOOL  the tool
#   GRAMMAR      the grammar file; its token vocabulary sits beside it
#   OUT_DIR      where the lexer and parser go
# The tool writes C; the sources are renamed to .cpp because the program
# compiles them as C++ (the actions call C++ handlers). The tool's C
# templates print a stream of "template error" warnings for attributes the
# grammar does not use; they say nothing about the grammar and are dropped,
# every other line of its output is shown, and a failure stops the build.
get_filename_component(grammar_dir ${GRAMMAR} DIRECTORY)
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(
  COMMAND ${ANTLR3_TOOL} -lib ${grammar_dir} -fo ${OUT_DIR} ${GRAMMAR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
string(REPLACE "\n" ";" lines "${output}")
foreach(line IN LISTS lines)
  if(line AND NOT line MATCHES "^warning\\(24\\): +template error")
    message(STATUS "antlr3: ${line}")
  endif()
endforeach()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "antlr3 failed on ${GRAMMAR}")
endif()
foreach(name linkscriptLexer linkscriptParser)
  if(NOT EXISTS ${OUT_DIR}/${name}.c)
    message(FATAL_ERROR "antlr3 wrote no ${name}.c")
  endif()
  file(RENAME ${OUT_DIR}/${name}.c ${OUT_DIR}/${name}.cpp)
endforeach()
