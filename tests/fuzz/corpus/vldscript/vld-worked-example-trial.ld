
OUTPUT_ARCH(demo)

PHDRS
{
  DATA     PT_LOAD FLAGS(0x0006) ;
  CODE     PT_LOAD FLAGS(0x0107) ;
  PHDR_TABLE PT_NOTE FLAGS(0);
}

MEMORY
{
  DATA     : ORIGIN = 0x00000000 LENGTH = 0x000080
  CODE     : ORIGIN = 0x80000000 LENGTH = 0x000100
}

ENTRY(main)

SECTIONS
{
    $DATA.__Base = .;
    S0002 : { main.o*(.data) }
    > DATA :DATA

    $DATA.__Limit = .;

  $DATA.__Size = 0x000080;
    $CODE.__Base = .;
    S0000 : { main.o*(.text) }
    > CODE :CODE

    . = ALIGN(0x4);
    S0001 : { util.o*(.text) }
    > CODE :CODE

    $CODE.__Limit = .;

  $CODE.__Size = 0x000100;
  .phdr_lookup (NOLOAD) :
  {
    LONG(-1);
    LONG(-1);
  } :PHDR_TABLE

  ._application_signature = 0x1a2b3c4d;

  .note.signature (NOLOAD) :
  {
    LONG(._application_signature);
  }

}
