PHDRS { P PT_LOAD; }
SECTIONS
{
  a : { *(one) } > NOWHERE
  b : { *(two) } :NOPHDR
}
