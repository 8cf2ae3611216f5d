
OUTPUT_ARCH(demo)

ENTRY(main)

SECTIONS
{
  __entry_point = 0x80000000;

  $CODE.__Base = 0;
  $CODE.__Limit = 0;
  $CODE.__Size = 0;
  $DATA.__Base = 0;
  $DATA.__Limit = 0;
  $DATA.__Size = 0;


  S0000 : { main.o*(.text) }
  S0001 : { util.o*(.text) }
  S0002 : { main.o*(.data) }
}
