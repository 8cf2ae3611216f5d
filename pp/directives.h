#ifndef VLINK_PP_DIRECTIVES_H
#define VLINK_PP_DIRECTIVES_H

// The directive names the engine knows, as indexes stored in their symbols.

#include "symbols.h"

namespace vpp {

enum DirectiveKind : int8_t {
  kDirDefine, kDirUndef, kDirInclude, kDirIncludeNext, kDirImport, kDirIf, kDirIfdef,
  kDirIfndef, kDirElif, kDirElse, kDirEndif, kDirLine, kDirError, kDirWarning, kDirPragma,
  kDirIdent, kDirSccs, kDirElifdef, kDirElifndef, kDirAssert, kDirUnassert, kDirCount
};

void register_directives(SymbolTable &symbols);
const char *directive_name(int kind);

} // namespace vpp

#endif
