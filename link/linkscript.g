// The link-script language: directives that name the chip, describe its
// memory (regions, subregions, overlays) and say where sections go
// (segments), each ended by ";".
//
// The lexer runs on the 8-bit input stream with upper-case lookahead, so
// keywords, the "0x" prefix and hexadecimal digits match in either case
// while token texts keep the case they were written in. The token types
// are part of the messages (the token-name table), so they are fixed: the
// tool reads them from the vocabulary linkscriptTypes.tokens beside this
// file (it would otherwise number the tokens in alphabetical order), and
// the keywords are lexer rules of their own, named as the tool names the
// literals it makes rules for.
//
// Every action calls a handler of link/parser_handlers; the grammar itself
// keeps no state beyond the LinkScript it fills.

grammar linkscript;

options {
    language = C;
    tokenVocab = linkscriptTypes;
}

scope LinkScript {
    LinkScript *ls;
}

@parser::includes {
#include "linkparse.h"
}

@lexer::includes {
#include "linkparse.h"
}

// ---------------------------------------------------------------- tokens

// The keywords and ",". With a vocabulary the tool makes no lexer rules for
// the literals of the parser rules, so they are written here, under the
// names it would give them: the token-name table then shows the literal
// («'CHIP'»). They come before SYMBOL so that a word that is exactly a
// keyword, in any case, is that keyword.
T__16 : 'CHIP' ;
T__17 : 'REGION' ;
T__18 : 'CODE' ;
T__19 : 'DATA' ;
T__20 : 'NOLOAD' ;
T__21 : 'SUBREGION' ;
T__22 : 'OVERLAY' ;
T__23 : 'BALANCED' ;
T__24 : 'CIRCULAR' ;
T__25 : 'KEEP' ;
T__26 : ',' ;
T__27 : 'OVERRIDE' ;
T__28 : 'SEGMENT' ;
T__29 : 'START' ;
T__30 : 'CHECKSUM_REGION' ;

EOL : ';' ;

SYMBOL : ('$' | 'A'..'Z' | '_') ('A'..'Z' | '0'..'9' | '_' | '.')* ;

fragment HEX : '0X' ('0'..'9' | 'A'..'F')+ ;

fragment DEC : '0' | '1'..'9' ('0'..'9')* ;

NUMBER : HEX | DEC ;

COMMENT : '/*' (options { greedy = false; } : .)* '*/' { $channel = HIDDEN; } ;

LINECOMMENT : '//' ~'\n'* '\n' { $channel = HIDDEN; } ;

STRINGLITERAL : '"' ('\\' ~('\r' | '\n') | ~('\r' | '\n' | '"' | '\\'))* '"' ;

fragment WS : ' ' | '\t' | '\r' | '\n' ;

WHITESPACE : WS+ { $channel = HIDDEN; } ;

OVERLAYINFO : '(' WS* 'OVERLAY' WS+ 'INFO' WS* ')' ;

// A line marker of the preprocessor: «# 12 "file" flags». It is registered
// as soon as its number and file name are read, so the lines after it are
// located in that file even when the rest of the line fails to lex.
LINEDIR
    : '#' WS* logical=DEC WS* file=STRINGLITERAL
      { lineinfo_register(GETLINE(), token_text($logical).c_str(), token_text($file).c_str()); }
      ~'\n'* '\n' { $channel = HIDDEN; }
    ;

// ----------------------------------------------------------------- rules

linkscript[LinkScript *script]
scope LinkScript;
@init { $LinkScript::ls = script; }
    : directive* EOF
    ;

directive
    : chipspec EOL
    | regionspec EOL
    | subregionspec EOL
    | overlayspec EOL
    | segmentspec EOL
    | start EOL
    | image_checksum_region EOL
    ;

chipspec
    : 'CHIP' SYMBOL { handle_chipname(*$LinkScript::ls, token_text($SYMBOL), $SYMBOL.line); }
    ;

// The three types are alternatives with actions rather than a set, so a
// wrong word is reported as matching none of them.
regionspec
@init { RegionType type = CodeRegion; }
    : 'REGION' name=SYMBOL first=number last=number
      ( 'CODE' { type = CodeRegion; }
      | 'DATA' { type = DataRegion; }
      | 'NOLOAD' { type = NoLoadRegion; }
      )
      { handle_region(*$LinkScript::ls, token_text($name), $first.value, $last.value, type, $name.line); }
    ;

subregionspec
    : 'SUBREGION' name=SYMBOL first=number last=number parent=SYMBOL
      { handle_subregion(*$LinkScript::ls, token_text($name), token_text($parent), $first.value, $last.value, $name.line); }
    ;

overlayspec
    : 'OVERLAY' name=SYMBOL parent=SYMBOL bits=number
      { handle_overlay(*$LinkScript::ls, token_text($name), token_text($parent), $bits.value, $name.line); }
    ;

option returns [SegmentOption opt]
@init { $opt = Circular; }
    : 'BALANCED' { $opt = Balanced; }
    | 'CIRCULAR' { $opt = Circular; }
    | 'KEEP' { $opt = Keep; }
    ;

optionlist returns [OptionListS *list]
@init { $list = new_optionlist(); }
    : ( first=option { add_option($list, $first.opt); }
        (',' next=option { add_option($list, $next.opt); })*
      )?
    ;

// The lists go to the handler, which owns them from then on; when the
// directive fails before its action they are freed here.
segmentspec
@init {
    int override = 0;
    OptionListS *options = NULL;
    RegionListS *regions = NULL;
}
    : ('OVERRIDE' { override = 1; })? 'SEGMENT' name=SYMBOL
      optionlist { options = $optionlist.list; }
      priority=number
      regionlist { regions = $regionlist.list; }
      {
          handle_segment(*$LinkScript::ls, token_text($name), $priority.value, options, regions, override, $name.line);
          options = NULL;
          regions = NULL;
      }
    | ('OVERRIDE' { override = 1; })? 'SEGMENT' info=OVERLAYINFO
      optionlist { options = $optionlist.list; }
      priority=number
      regionlist { regions = $regionlist.list; }
      {
          handle_overlay_segment(*$LinkScript::ls, $priority.value, options, regions, override, $info.line);
          options = NULL;
          regions = NULL;
      }
    ;
    finally {
        delete options;
        delete regions;
    }

regionlist returns [RegionListS *list]
@init { $list = new_regionlist(); }
    : first=SYMBOL { add_region(*$LinkScript::ls, $list, token_text($first), $first.line); }
      (',' next=SYMBOL { add_region(*$LinkScript::ls, $list, token_text($next), $next.line); })*
    ;

number returns [uint32_t value]
@init { $value = 0; }
    : NUMBER { $value = parse_number(token_text($NUMBER)); }
    ;

start
    : 'START' SYMBOL { handle_start(*$LinkScript::ls, token_text($SYMBOL), $SYMBOL.line); }
    ;

image_checksum_region
    : 'CHECKSUM_REGION' SYMBOL { handle_image_checksum_region(*$LinkScript::ls, token_text($SYMBOL)); }
    ;
