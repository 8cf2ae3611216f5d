SECTIONS
{
  S0000 : { amplo.o*(.text) }
  S0001 : { tersa.o*(.text) }
  S0002 : { data.o*(.data) bad.o*(.text) }
}
