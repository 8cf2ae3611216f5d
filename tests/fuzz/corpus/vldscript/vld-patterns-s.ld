SECTIONS
{
  range : { *([a-b]?) }
  negated : { *([!x]3) }
  star : { *(lit\*) }
  rest_lit : { *(lit?) }
  backslash : { *(back\\slash) }
  brackets : { *(\[br\]) }
  exact : { a.o(dot.name) }
  prefix_file : { a*(dotXname) }
  rest : { *(*) }
}
