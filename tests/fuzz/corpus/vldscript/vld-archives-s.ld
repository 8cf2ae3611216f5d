SECTIONS
{
  first : { m1.o*(.text) }
  rest : { *(.text) }
}
